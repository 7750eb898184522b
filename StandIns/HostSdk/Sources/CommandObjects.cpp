/*
 * Implements the PDF export command and its faces. The preferences face fills a JobOptions from
 * setters or from a job-options file, the file face stores the output path, and the pages face
 * stores page ids with their database; each face call is logged through Begin and ends through
 * Done, or Switched when a failure switch fires. Process needs options read from a file, an output
 * file and pages. It maps page ids to page numbers in the open document, takes bleed and slug from
 * the options or the document, and hands the job to PdfExportWriter. ReleaseDone drops the command
 * from the host's list once no face holds a reference.
 */
#include "CommandObjects.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "HostObjects.h"
#include "HostPaths.h"
#include "PdfExportWriter.h"
#include "Utf8Text.h"

namespace HostSdk {

namespace {

// Codes of IPDFExportPrefs op 157.
const ErrorCode kMissing = 2;
// ReadJobOptions indexes its reason table with these codes, so a changed value changes the reason
// text shown with it.
const ErrorCode kUnreadable = 3;
const ErrorCode kTooLarge = 4;
const ErrorCode kMalformed = 5;

// A pointer argument is logged as "&9" for a value of 9, or as "null".
std::string PointerText(const double* value)
{
    return value != nullptr ? "&" + NumberText(*value) : std::string("null");
}

// The file's bytes: kSuccess, or the code of op 157 for what stopped it.
ErrorCode ReadSmallFile(const PMString& windowsPath, std::string& bytes)
{
    std::string posix;
    // A path that cannot be mapped to a POSIX path counts as missing.
    if (!ToPosixFilePath(windowsPath, posix))
        return kMissing;
    const int fd = ::open(posix.c_str(), O_RDONLY | O_CLOEXEC);
    // ENOENT and ENOTDIR mean nothing is at the path; any other open error, such as a denied
    // permission, counts as unreadable.
    if (fd < 0)
        return errno == ENOENT || errno == ENOTDIR ? kMissing : kUnreadable;
    struct stat status;
    ErrorCode code = kSuccess;
    // A folder or other non-regular file, or one that fstat already reports as over 1 MiB, is
    // refused before any byte is read.
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode))
        code = kUnreadable;
    else if (static_cast<uint64_t>(status.st_size) > JobOptions::kMaxFileBytes)
        code = kTooLarge;
    char chunk[8192];
    // Reads until end of file or until a code is set; EINTR retries, and each chunk is checked
    // against the limit again in case the file grew after fstat.
    while (code == kSuccess) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            code = kUnreadable;
        else if (n == 0)
            break;
        else if (bytes.size() + static_cast<size_t>(n) > JobOptions::kMaxFileBytes)
            code = kTooLarge;  // grew since it was looked at
        else
            bytes.append(chunk, static_cast<size_t>(n));
    }
    ::close(fd);
    return code;
}

HostState::Data& Host()
{
    return HostState::Get().GetData();
}

// The open document whose database this is, or null.
const DocumentObject* OpenDocumentOf(IDataBase* dataBase)
{
    // Matched by database pointer, so a database whose document is no longer open finds nothing.
    for (const auto& document : Host().documents)
        if (document->GetDataBase() == dataBase)
            return document.get();
    return nullptr;
}

}  // namespace

// --- export preferences

ErrorCode PDFExportPrefsObject::SetFlag(int op, const char* call, bool JobOptions::*flag,
                                        int32_t on)
{
    LedgerRecord record = Begin(op, call, std::to_string(on));
    if (Fails(op))
        return Switched(record, kFailure, "kFailure");
    // Any nonzero `on` sets the flag, so 2 acts like 1.
    fCommand.options.*flag = on != 0;
    return Done(record, kSuccess, "kSuccess");
}

ErrorCode PDFExportPrefsObject::SetLength(int op, const char* call, double JobOptions::*length,
                                          const double* value)
{
    LedgerRecord record = Begin(op, call, PointerText(value));
    if (Fails(op))
        return Switched(record, kFailure, "kFailure");
    // A null or out-of-limits value fails and leaves the option as it was; IsLength holds the
    // limits.
    if (value == nullptr || !JobOptions::IsLength(*value))
        return Done(record, kFailure, "kFailure");
    fCommand.options.*length = *value;
    return Done(record, kSuccess, "kSuccess");
}

ErrorCode PDFExportPrefsObject::SetPDFExReaderSpreads(int32_t on)
{
    return SetFlag(5, "SetPDFExReaderSpreads", &JobOptions::spreads, on);
}

ErrorCode PDFExportPrefsObject::SetPDFExBleedMarks(int32_t on)
{
    return SetFlag(29, "SetPDFExBleedMarks", &JobOptions::bleedMarks, on);
}

ErrorCode PDFExportPrefsObject::SetPDFExCropMarks(int32_t on)
{
    return SetFlag(30, "SetPDFExCropMarks", &JobOptions::cropMarks, on);
}

ErrorCode PDFExportPrefsObject::SetPDFExRegistrationMarks(int32_t on)
{
    return SetFlag(31, "SetPDFExRegistrationMarks", &JobOptions::registrationMarks, on);
}

ErrorCode PDFExportPrefsObject::SetPDFExColorBars(int32_t on)
{
    return SetFlag(32, "SetPDFExColorBars", &JobOptions::colorBars, on);
}

ErrorCode PDFExportPrefsObject::SetPDFExPageInformationMarks(int32_t on)
{
    return SetFlag(33, "SetPDFExPageInformationMarks", &JobOptions::pageInformation, on);
}

ErrorCode PDFExportPrefsObject::SetPDFExMarksOffset(double offset)
{
    // The by-value offset is passed by address so that it gets SetLength's checks; a null pointer
    // can only come from the other setters.
    return SetLength(34, "SetPDFExMarksOffset", &JobOptions::markOffset, &offset);
}

int32_t PDFExportPrefsObject::GetPDFExReaderSpreads() const
{
    LedgerRecord record = Begin(42, "GetPDFExReaderSpreads", "");
    if (Fails(42))
        return Switched(record, 0, "0");
    const int32_t on = fCommand.options.spreads ? 1 : 0;
    return Done(record, on, std::to_string(on));
}

ErrorCode PDFExportPrefsObject::SetPDFExMarkLineWeight(const double* weight)
{
    LedgerRecord record = Begin(88, "SetPDFExMarkLineWeight", PointerText(weight));
    if (Fails(88))
        return Switched(record, kFailure, "kFailure");
    // A null or out-of-limits weight fails and keeps the current weight, 0.25 by default.
    if (weight == nullptr || !JobOptions::IsWeight(*weight))
        return Done(record, kFailure, "kFailure");
    fCommand.options.markWeight = *weight;
    return Done(record, kSuccess, "kSuccess");
}

ErrorCode PDFExportPrefsObject::SetPDFExBleedTop(const double* bleed)
{
    return SetLength(91, "SetPDFExBleedTop", &JobOptions::bleedTop, bleed);
}

ErrorCode PDFExportPrefsObject::SetPDFExBleedInside(const double* bleed)
{
    return SetLength(93, "SetPDFExBleedInside", &JobOptions::bleedInside, bleed);
}

ErrorCode PDFExportPrefsObject::SetPDFExBleedBottom(const double* bleed)
{
    return SetLength(95, "SetPDFExBleedBottom", &JobOptions::bleedBottom, bleed);
}

ErrorCode PDFExportPrefsObject::SetPDFExBleedOutside(const double* bleed)
{
    return SetLength(97, "SetPDFExBleedOutside", &JobOptions::bleedOutside, bleed);
}

ErrorCode PDFExportPrefsObject::SetPDFExUseDocumentBleed(int32_t on)
{
    return SetFlag(141, "SetPDFExUseDocumentBleed", &JobOptions::useDocumentBleed, on);
}

ErrorCode PDFExportPrefsObject::SetPDFExIncludeSlug(int32_t on)
{
    return SetFlag(143, "SetPDFExIncludeSlug", &JobOptions::includeSlug, on);
}

ErrorCode PDFExportPrefsObject::ReadJobOptions(const IDFile& file)
{
    LedgerRecord record = Begin(157, "ReadJobOptions", QuoteText(file.GetString()));
    if (Fails(157))
        return Switched(record, kFailure, "kFailure");
    std::string bytes;
    const ErrorCode read = ReadSmallFile(file.GetString(), bytes);
    // Indexed by the code the read answers, so 4 (kTooLarge) gives "over 1 MiB".
    static const char* const kReasons[] = {"", "", "missing", "unreadable or a folder",
                                           "over 1 MiB", "malformed"};
    if (read != kSuccess)
        return Done(record, read, std::to_string(read) + " (" + kReasons[read] + ")");
    JobOptions options;
    std::string error;
    // Parsed into a local so that a malformed file leaves the command's current options untouched.
    if (!JobOptions::Parse(bytes, options, error))
        return Done(record, kMalformed, std::to_string(kMalformed) + " (malformed: " + error + ")");
    // Replaces every option, including values set earlier through setters, and marks them read,
    // which Process requires.
    fCommand.options = options;
    fCommand.optionsRead = true;
    return Done(record, kSuccess, "kSuccess " + QuoteText(options.name));
}

// --- output file and pages

void SysFileDataObject::Set(const IDFile& file)
{
    LedgerRecord record = Begin(3, "Set", QuoteText(file.GetString()));
    if (Fails(3)) {
        Switched(record, 0, "not set");
        return;
    }
    fCommand.outputPath = file.GetString();
    fCommand.outputSet = true;
    Done(record, 0, "set");
}

ErrorCode OutputPagesObject::InitializeFrom(const UIDList& pages, bool16 spreads)
{
    std::string ids;
    for (UID id : pages.GetIDs())
        ids += (ids.empty() ? "" : " ") + std::to_string(id);
    LedgerRecord record =
        Begin(10, "InitializeFrom",
              JoinArguments({pages.GetLedgerName() + " [" + ids + "]", std::to_string(spreads)}));
    if (Fails(10))
        return Switched(record, kFailure, "kFailure");
    // A list with no database fails here, because Process finds the document through that
    // database.
    if (pages.GetDataBase() == nullptr)
        return Done(record, kFailure, "kFailure");
    fCommand.pages = pages.GetIDs();
    fCommand.dataBase = pages.GetDataBase();
    fCommand.pageListSpreads = spreads != 0;
    fCommand.pagesSet = true;
    return Done(record, kSuccess, "kSuccess");
}

void OutputPagesObject::SetName(const PMString& name)
{
    LedgerRecord record = Begin(27, "SetName", QuoteText(name));
    if (Fails(27)) {
        Switched(record, 0, "not set");
        return;
    }
    fCommand.name = name;
    fCommand.nameSet = true;
    Done(record, 0, "set");
}

// --- the command

PdfExportCommand::PdfExportCommand() : fCommand(*this), fPrefs(*this), fFile(*this), fPages(*this) {}

IPMUnknown* PdfExportCommand::FindFace(PMIID id) const
{
    // Each of the four interface ids maps to one face member of this command and any other id
    // gives null; const_cast lets a const command hand out a face.
    switch (id) {
    case ICommand::kDefaultIID:
        return const_cast<CommandObject*>(&fCommand);
    case IPDFExportPrefs::kDefaultIID:
        return const_cast<PDFExportPrefsObject*>(&fPrefs);
    case ISysFileData::kDefaultIID:
        return const_cast<SysFileDataObject*>(&fFile);
    case IOutputPages::kDefaultIID:
        return const_cast<OutputPagesObject*>(&fPages);
    default:
        return nullptr;
    }
}

void PdfExportCommand::ReleaseDone()
{
    // Nothing happens while any of the four faces still holds a reference. At zero, erasing the
    // host's owning entry deletes this object, so nothing may follow the erase.
    if (fCommand.GetReferenceCount() + fPrefs.GetReferenceCount() + fFile.GetReferenceCount() +
            fPages.GetReferenceCount() !=
        0)
        return;
    auto& commands = Host().commands;
    const auto found = std::find_if(commands.begin(), commands.end(),
                                    [this](const auto& command) { return command.get() == this; });
    if (found != commands.end())
        commands.erase(found);  // deletes this
}

bool PdfExportCommand::Process(std::string& reason) const
{
    if (!optionsRead || !outputSet || !pagesSet) {
        // The checks run in the order options, output file, pages, and the reason names the first
        // one missing.
        reason = !optionsRead ? "no job options read" : !outputSet ? "no output file" : "no pages";
        return false;
    }
    const DocumentObject* document = OpenDocumentOf(dataBase);
    if (document == nullptr) {
        reason = "the pages' document is not open";
        return false;
    }
    const DocumentDescription& description = document->GetDescription();
    PdfExportJob job;
    for (UID id : pages) {
        const int32_t page = document->PageOf(id);
        // PageOf answers 0 for an id that is not a page of the document, and one such id stops the
        // whole export.
        if (page == 0) {
            reason = "page id " + std::to_string(id) + " is no page of the document";
            return false;
        }
        job.pages.push_back(page);
    }
    if (job.pages.empty()) {
        reason = "no pages";
        return false;
    }
    // A name set through SetName wins over the document's own name.
    job.title = nameSet ? Utf8Text::Encode(name) : description.name;
    job.width = description.pageWidth;
    job.height = description.pageHeight;
    job.options = options;
    // Top, bottom, inside, outside, as the description keeps them.
    const double own[4] = {options.bleedTop, options.bleedBottom, options.bleedInside,
                           options.bleedOutside};
    // With useDocumentBleed a side takes the document's bleed, otherwise its own option; slug is
    // the document's with includeSlug, otherwise 0. With bleedTop 9 and useDocumentBleed false,
    // job.bleed[0] is 9.
    for (int side = 0; side < 4; ++side) {
        job.bleed[side] = options.useDocumentBleed ? description.bleed[side] : own[side];
        job.slug[side] = options.includeSlug ? description.slug[side] : 0;
    }
    job.pageListSpreads = pageListSpreads;
    std::string target;
    // The output path is mapped only now, so a path that cannot be mapped fails at Process and not
    // at Set.
    if (!ToPosixFilePath(outputPath, target)) {
        reason = "the output path is no path of a mapped drive";
        return false;
    }
    return PdfExportWriter::Write(target, PdfExportWriter::Build(job), reason);
}

}  // namespace HostSdk
