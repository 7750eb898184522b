#pragma once
#include <cstdint>

#include "GBuffer.h"
#include "GDict.h"
#include "GPathName.h"
#include "GString.h"
#include "GTable.h"

class GText2BinStream;

// A developer tool: finds the string ids that a code base passes to
// GStringPool::GetString, resolves symbolic ids through the enumerations and
// constants of given headers (and the constants a source file defines
// itself), and writes a tab-separated UTF-16 report of every id per source
// file with its text in every available language. Arguments it cannot resolve
// are reported as formulas or unknown identifiers.
//
// Extra scope names are classes or namespaces whose members, written
// "Scope::member", are string-id constants wherever they appear.
class GSourceStringAnalyzer {
public:
    GSourceStringAnalyzer(const GTable<GPathName>& sourceFolders, const GTable<GPathName>& symbolFiles,
                          const GTable<GPathName>& stringFiles, const GTable<GBuffer>& scopeNames);
    GSourceStringAnalyzer(const GSourceStringAnalyzer& other);
    GSourceStringAnalyzer& operator=(const GSourceStringAnalyzer& other);
    virtual ~GSourceStringAnalyzer();

    // Reads the symbol and string files, then scans every ".cpp" file below
    // the source folders, writing "Analyzing: <leaf>" to standard output for
    // each. A file that cannot be opened ends the run with the file layer's
    // exception.
    virtual void Analyze();
    // Nothing for the empty path.
    void GenerateReport(const GPathName& report);

private:
    struct FileResult;

    void Initialize();
    void ReadEnumSymbolValues();
    void AnalyzeSymbolFile(const GPathName& path);
    void AnalyzeSymbolFileForConstDefinitions(const GPathName& path);
    void AnalyzeSourceFile(const GPathName& path);
    // The ids in one argument of GetString.
    void ClassifyArgument(const GBuffer& argument, FileResult& result) const;
    // The file's own "identifier = number" for identifiers still unknown.
    void ResolveUnknownIdentifiers(const GPathName& path, FileResult& result) const;
    void WriteReportLine(GText2BinStream& text, const GString& file, const GString& name, const GString& type,
                         int32_t id) const;
    void CopyResults(const GTable<FileResult*>& results);
    void DeleteResults();

    GTable<GPathName> mSourceFolders;
    GTable<GPathName> mSymbolFiles;
    GTable<GPathName> mStringFiles;
    GTable<GBuffer> mScopeNames;
    // Owned; in the order the files were scanned.
    GTable<FileResult*> mResults;
    GTable<unsigned char> mDelimiters;
    GDict<GBuffer, uint32_t> mSourceKeywords;
    GDict<GBuffer, uint32_t> mSymbolValues;
};
