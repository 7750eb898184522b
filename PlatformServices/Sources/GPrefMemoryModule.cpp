#include "GPrefMemoryModule.h"

#include "GDictListReader.h"
#include "GMemoryInStream.h"
#include "GMemoryOutStream.h"
#include "GString.h"
#include "GUnicodeEncoding.h"

GPrefMemoryModule::GPrefMemoryModule() : GPrefModule(nullptr) {}

GPrefMemoryModule::GPrefMemoryModule(const GString& text) : GPrefModule(nullptr)
{
    GMemoryInStream in(text.GetEncodedBuffer());
    GDictBufferReader<GBuffer, GString> reader(mStored, GString("#BEGINPREFS"), GString("#ENDPREFS"));
    reader.Read(in, text.GetEncoding().Get());
    mGroups = mStored;
}

GPrefMemoryModule::~GPrefMemoryModule() = default;

void GPrefMemoryModule::GetPrefsData(GString& text) const
{
    GBuffer bytes;
    GMemoryOutStream out(bytes);
    GetPrefsDataToStream(out, GUnicodeEncoding::GetInstance());
    // The text stream starts UTF-16 with a byte-order mark in machine order;
    // inside a string it would be a character of the text.
    if (bytes.GetLength() >= 2 && bytes.GetWordAt(0) == 0xFEFF)
        bytes.Remove(0, 2);
    text.Set(bytes, GUnicodeEncoding::GetInstance(), true);
}

void GPrefMemoryModule::ReadDict()
{
    mDirty = false;
    mGroups = mStored;
}

void GPrefMemoryModule::WriteDict()
{
    if (!mDirty)
        return;
    mStored = mGroups;
    mDirty = false;
}
