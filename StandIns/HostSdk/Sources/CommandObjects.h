#pragma once
// The PDF export command: one group of four faces (the command, its export
// preferences, output file and page list) that goes with the last reference
// on any of them.
#include <string>
#include <vector>

#include "HostObject.h"
#include "ICommand.h"
#include "IDFile.h"
#include "IOutputPages.h"
#include "IPDFExportPrefs.h"
#include "ISysFileData.h"
#include "JobOptions.h"
#include "PMString.h"
#include "UIDList.h"

namespace HostSdk {

class PdfExportCommand;

// A face of the group: giving back its last reference may end the group.
template <class Interface>
class CommandFace : public HostObject<Interface> {
public:
    CommandFace(const char* kind, PdfExportCommand& command)
        : HostObject<Interface>(kind), fCommand(command)
    {
    }
    uint32_t Release() const override;

protected:
    IPMUnknown* FindInterface(PMIID id) const override;
    PdfExportCommand& fCommand;
};

class CommandObject : public CommandFace<ICommand> {
public:
    explicit CommandObject(PdfExportCommand& command) : CommandFace("pdfExportCommand", command) {}
    PdfExportCommand& GetCommand() const { return fCommand; }
};

class PDFExportPrefsObject : public CommandFace<IPDFExportPrefs> {
public:
    explicit PDFExportPrefsObject(PdfExportCommand& command)
        : CommandFace("pdfExportPrefs", command)
    {
    }
    ErrorCode SetPDFExReaderSpreads(int32_t on) override;
    ErrorCode SetPDFExBleedMarks(int32_t on) override;
    ErrorCode SetPDFExCropMarks(int32_t on) override;
    ErrorCode SetPDFExRegistrationMarks(int32_t on) override;
    ErrorCode SetPDFExColorBars(int32_t on) override;
    ErrorCode SetPDFExPageInformationMarks(int32_t on) override;
    ErrorCode SetPDFExMarksOffset(double offset) override;
    int32_t GetPDFExReaderSpreads() const override;
    ErrorCode SetPDFExMarkLineWeight(const double* weight) override;
    ErrorCode SetPDFExBleedTop(const double* bleed) override;
    ErrorCode SetPDFExBleedInside(const double* bleed) override;
    ErrorCode SetPDFExBleedBottom(const double* bleed) override;
    ErrorCode SetPDFExBleedOutside(const double* bleed) override;
    ErrorCode SetPDFExUseDocumentBleed(int32_t on) override;
    ErrorCode SetPDFExIncludeSlug(int32_t on) override;
    ErrorCode ReadJobOptions(const IDFile& file) override;

private:
    ErrorCode SetFlag(int op, const char* call, bool JobOptions::*flag, int32_t on);
    ErrorCode SetLength(int op, const char* call, double JobOptions::*length, const double* value);
};

class SysFileDataObject : public CommandFace<ISysFileData> {
public:
    explicit SysFileDataObject(PdfExportCommand& command) : CommandFace("sysFileData", command) {}
    void Set(const IDFile& file) override;
};

class OutputPagesObject : public CommandFace<IOutputPages> {
public:
    explicit OutputPagesObject(PdfExportCommand& command) : CommandFace("outputPages", command) {}
    ErrorCode InitializeFrom(const UIDList& pages, bool16 spreads) override;
    void SetName(const PMString& name) override;
};

class PdfExportCommand {
public:
    PdfExportCommand();
    PdfExportCommand(const PdfExportCommand&) = delete;
    PdfExportCommand& operator=(const PdfExportCommand&) = delete;

    ICommand* GetCommandFace() { return &fCommand; }
    IPMUnknown* FindFace(PMIID id) const;
    // Ends the group (held by the host's data) once no face has a reference.
    void ReleaseDone();
    // Writes the PDF; false with the reason.
    bool Process(std::string& reason) const;

    // What the faces were told.
    JobOptions options;
    bool optionsRead = false;
    PMString outputPath;
    bool outputSet = false;
    std::vector<UID> pages;
    IDataBase* dataBase = nullptr;
    bool pagesSet = false;
    bool pageListSpreads = false;
    PMString name;
    bool nameSet = false;

private:
    CommandObject fCommand;
    PDFExportPrefsObject fPrefs;
    SysFileDataObject fFile;
    OutputPagesObject fPages;
};

template <class Interface>
uint32_t CommandFace<Interface>::Release() const
{
    PdfExportCommand& command = fCommand;
    const uint32_t count = HostObject<Interface>::Release();
    command.ReleaseDone();  // may end this face: nothing of it is used after
    return count;
}

template <class Interface>
IPMUnknown* CommandFace<Interface>::FindInterface(PMIID id) const
{
    return fCommand.FindFace(id);
}

}  // namespace HostSdk
