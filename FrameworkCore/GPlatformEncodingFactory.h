#pragma once

class GPlatformEncoding;

// Hands out the shared encodings of the platform's code pages. The platform
// layer installs one at start-up; the installed factory is owned here.
class GPlatformEncodingFactory {
public:
    GPlatformEncodingFactory() = default;
    GPlatformEncodingFactory(const GPlatformEncodingFactory&) {}
    GPlatformEncodingFactory& operator=(const GPlatformEncodingFactory&) = delete;

    virtual GPlatformEncoding* GetSystemEncoding() = 0;
    virtual GPlatformEncoding* GetShiftJISEncoding() = 0;
    virtual ~GPlatformEncodingFactory() = default;

    static GPlatformEncodingFactory* GetInstance();
    // Deletes the factory installed before and takes ownership of the new one.
    static void SetInstance(GPlatformEncodingFactory* factory);

private:
    static GPlatformEncodingFactory* sPlatformEncodingFactory;
};
