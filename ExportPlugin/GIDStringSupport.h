#pragma once

class GPathName;
class GString;
class IDFile;
class PMString;

// Conversions between the host's text and file values and the framework's.
class GIDStringSupport {
public:
    // The host string's UTF-16 characters as a text in the Unicode encoding.
    static void ToGString(const PMString& from, GString& to);
    // The text re-read by the host from its UTF-8 bytes; the result is not
    // translated by the host. A zero character ends the text, as the host's
    // reader stops there.
    static void ToPMString(const GString& from, PMString& to);
    // The host file of the path's native Windows form.
    static IDFile ToIDFile(const GPathName& path);
};
