#pragma once

class GBin2TextStream;
class GBuffer;
class GString;
class GText2BinStream;
template <class K, class V>
class GDict;
template <class T>
class GTable;

// The line-oriented text form of text dictionaries and tables, as preference
// files, the printer processor's registry and job records hold them:
//
//   #BEGINDICT                 #BEGINTABLE
//   "key" "value"              "item"
//   #ENDDICT                   #ENDTABLE
//
// each line ending with the platform line end. Keys, values and items are
// quoted with the escapes \t, \n (any line end), \" and \\; entries come in
// the dictionary's slot order. Byte-string keys are written and read as ASCII
// text. The members ToString, FromString, WriteToStream and ReadFromStream of
// GDict and GTable forward here for the types that have a text form.
//
// Readers empty their target first and keep what they read before a fault; a
// dictionary reader tells whether the block was well formed, the table reader
// reports nothing.
class GDictTextForm {
public:
    // In the Unicode encoding as soon as one entry is written, else ASCII.
    static void ToString(const GDict<GBuffer, GString>& dict, GString& text);
    static bool FromString(GDict<GBuffer, GString>& dict, const GString& text);

    static void WriteToStream(const GDict<GBuffer, GString>& dict, GText2BinStream& out);
    static void WriteToStream(const GDict<GString, GString>& dict, GText2BinStream& out);
    static void WriteToStream(const GTable<GString>& table, GText2BinStream& out);

    static bool ReadFromStream(GDict<GBuffer, GString>& dict, GBin2TextStream& in);
    static bool ReadFromStream(GDict<GString, GString>& dict, GBin2TextStream& in);
    static void ReadFromStream(GTable<GString>& table, GBin2TextStream& in);
};
