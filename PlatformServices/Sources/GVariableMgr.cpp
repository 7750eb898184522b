/*
 * Expands "%Name%" tokens in text into values such as the date, the user's name or special
 * folders. mVariables maps each selected token text to its Variables value; GetVar resolves a
 * token through it and then GetCustomVariable, which here finds nothing. ExpandVars and
 * ExtractVars walk the input with SplitIntoPieces. Path values get a path separator appended that
 * swallows one leading separator of the following text, and with mFileNameFriendly set every other
 * value is made fit for a file name.
 */
#include "GVariableMgr.h"

#include <cstdio>

#include "GDateTime.h"
#include "GDictIterator.h"
#include "GFileSystemBase.h"
#include "GPathName.h"
#include "PSystem.h"
#include "PWin32FileSystemImp.h"

namespace {

typedef GFileSystemBase<PWin32FileSystemImp> FileSystem;

// Indexed by GVariableMgr::Variables.
const char* const cTokens[] = {
    "%Date%",
    "%Time%",
    "%User Name%",
    "%User Company%",
    "%Desktop%",
    "%My Documents%",
    "%Program Files%",
    "%Temp%",
    "%Unique ID%",
    "%Current Document Name%",
    "%System Disk%",
};

const GVariableMgr::Variables cTextVariables[] = {
    GVariableMgr::kDate,     GVariableMgr::kTime,     GVariableMgr::kUserName,
    GVariableMgr::kUserCompany, GVariableMgr::kUniqueID, GVariableMgr::kCurrentDocumentName,
};
const GVariableMgr::Variables cPathVariables[] = {
    GVariableMgr::kDesktop, GVariableMgr::kMyDocuments, GVariableMgr::kProgramFiles,
    GVariableMgr::kTemp,    GVariableMgr::kSystemDisk,
};

// Text, a whole "%token%" with both percent signs, or a '%' with no closing one.
enum PieceKind { kTextPiece, kTokenPiece, kUnterminatedPiece };

// Cuts the text into plain text, "%token%" pieces and a trailing '%' that is
// never closed; "%%" is a text piece of one '%'. visit(kind, piece) returns
// false to stop.
template <class Visit>
void SplitIntoPieces(const GString& text, Visit visit)
{
    const int32_t length = text.GetLength();
    int32_t at = 0;
    // Trace of "50%%": text "50", then the '%' at 2 closes at 3, so a text piece "%"; "a%b" gives
    // text "a" and the unterminated piece "%b".
    bool atPercent = length > 0 && text[0] == u'%';
    while (at < length) {
        if (!atPercent) {
            const int32_t percent = text.FindFirst(u'%', at);
            const int32_t end = percent < 0 ? length : percent;
            if (!visit(kTextPiece, text.GetSubstring(at, end - at)))
                return;
            at = end;
            atPercent = true;
            continue;
        }
        const int32_t close = text.FindFirst(u'%', at + 1);
        if (close < 0) {
            visit(kUnterminatedPiece, text.GetSubstring(at, -1));
            return;
        }
        // A '%' right after a closed token starts a new token, so "%b%%c%" is the two tokens "%b%"
        // and "%c%", not an escaped percent.
        const bool go = close == at + 1 ? visit(kTextPiece, GString("%"))
                                        : visit(kTokenPiece, text.GetSubstring(at, close - at + 1));
        if (!go)
            return;
        at = close + 1;
        atPercent = at < length && text[at] == u'%';
    }
}

GString NativeOf(const GPathName& path)
{
    return path.GetLegacyPlatformString();
}

}  // namespace

GVariableMgr::GVariableMgr(bool fileNameFriendly, VariableCategories category)
    : mFileNameFriendly(fileNameFriendly)
{
    SelectVars(category);
}

// Clears first, so only the category's variables remain; any category other than the three named
// selects nothing.
void GVariableMgr::SelectVars(VariableCategories category)
{
    mVariables.RemoveAll();
    if (category == kTextVariables || category == kAllVariables)
        for (Variables variable : cTextVariables)
            SelectVar(variable);
    if (category == kPathVariables || category == kAllVariables)
        for (Variables variable : cPathVariables)
            SelectVar(variable);
}

void GVariableMgr::SelectVar(Variables variable)
{
    // Values outside the token table are ignored, keeping cTokens indexing in range.
    if (variable < kDate || variable > kSystemDisk)
        return;
    mVariables.Set(GString(cTokens[variable]), variable);
}

void GVariableMgr::DeselectVar(Variables variable)
{
    // Tokens are gathered before removal so the dictionary is not changed during its walk.
    GTable<GString> doomed;
    {
        GDictIterator<GString, Variables> it(mVariables);
        GString token;
        Variables value;
        while (it.GetNext(token, value))
            if (value == variable)
                doomed.Append(token);
    }
    for (int32_t i = 0; i < doomed.GetCount(); ++i)
        mVariables.Remove(doomed[i]);
}

bool GVariableMgr::IsPath(Variables variable)
{
    return variable == kDesktop || variable == kMyDocuments || variable == kProgramFiles ||
           variable == kTemp || variable == kSystemDisk;
}

bool GVariableMgr::IsPathVar(const GString& token)
{
    // Only selected tokens count, so a path token that was deselected is treated as plain.
    const Variables* variable = mVariables.Lookup(token);
    return variable && IsPath(*variable);
}

bool GVariableMgr::GetVar(const GString& token, GString& value)
{
    if (const Variables* variable = mVariables.Lookup(token)) {
        GetValue(*variable, value);
        return true;
    }
    // An unknown token yields itself as the value and false, which ExpandVars takes as a failure.
    if (GetCustomVariable(token, value))
        return true;
    value = token;
    return false;
}

void GVariableMgr::GetValue(Variables variable, GString& out)
{
    switch (variable) {
    case kDate: GetDate(out); break;
    case kTime: GetTime(out); break;
    case kUserName: GetUserName(out); break;
    case kUserCompany: GetUserCompany(out); break;
    case kDesktop: GetDesktop(out); break;
    case kMyDocuments: GetMyDocuments(out); break;
    case kProgramFiles: GetProgramFiles(out); break;
    case kTemp: GetTemp(out); break;
    case kUniqueID: GetUniqueID(out); break;
    case kCurrentDocumentName: GetCurrentDocumentName(out); break;
    case kSystemDisk: GetSystemDisk(out); break;
    }
    // The fix-up replaces characters unfit for a file name with '_'; path values are left as they
    // are.
    if (mFileNameFriendly && !IsPath(variable))
        GPathName::CreateValidFileName(out, -1, u'_');
}

bool GVariableMgr::GetCustomVariable(const GString&, GString& value)
{
    value.Clear();
    return false;
}

void GVariableMgr::GetVars(GTable<GString>& tokens)
{
    GDictIterator<GString, Variables> it(mVariables);
    GString token;
    Variables variable;
    while (it.GetNext(token, variable))
        tokens.Append(token);
}

void GVariableMgr::GetVars(GDict<GString, GString>& values)
{
    // The tokens first: GetVar may be overridden and must not run under the
    // walk of the dictionary.
    GTable<GString> tokens;
    // The qualified call takes this class's list of the selected tokens.
    GVariableMgr::GetVars(tokens);
    for (int32_t i = 0; i < tokens.GetCount(); ++i) {
        GString value;
        GetVar(tokens[i], value);
        values.Set(tokens[i], value);
    }
}

void GVariableMgr::GetDate(GString& out)
{
    const GDateTime now = GetCurrentDateTime();
    int32_t day = now.GetDay(), month = now.GetMonth(), year = now.GetYear();
    int32_t hour = now.GetHour(), minute = now.GetMinute(), second = now.GetSecond();
    // The date is turned into local time before formatting.
    GDateTime::TranslateUTCToLocal(day, month, year, hour, minute, second, now.GetRelationToUTC(),
                                   now.GetOffsetHours(), now.GetOffsetMinutes());
    // Integer conversions of printf do not depend on the locale.
    char text[48];
    // Zero-padded: year 987, month 3, day 7 become "0987-03-07".
    std::snprintf(text, sizeof text, "%.4d-%.2d-%.2d", int(year), int(month), int(day));
    out = GString(text);
}

void GVariableMgr::GetTime(GString& out)
{
    GetCurrentDateTime().GetTimeAsString(out, false, GString());
}

void GVariableMgr::GetDesktop(GString& out)
{
    out = NativeOf(FileSystem::GetDesktopFolder());
}

void GVariableMgr::GetMyDocuments(GString& out)
{
    out = NativeOf(FileSystem::GetUserDocumentsFolder());
}

void GVariableMgr::GetProgramFiles(GString& out)
{
    out = NativeOf(FileSystem::GetApplicationsFolder());
}

void GVariableMgr::GetTemp(GString& out)
{
    out = NativeOf(FileSystem::GetSpecialPath(-2));
}

void GVariableMgr::GetSystemDisk(GString& out)
{
    out = NativeOf(FileSystem::GetSpecialPath(-1).GetRootName());
}

bool GVariableMgr::ExpandVars(const GString& input, GString& out)
{
    out.Clear();
    // Trace of "%Desktop%<sep>a.txt": the token yields the folder plus a separator, and the next
    // text piece drops its leading separator, leaving one between them.
    const char16_t separator = PSystem::GetPathSeparator();
    bool afterPath = false;
    bool ok = true;
    SplitIntoPieces(input, [&](PieceKind kind, GString piece) {
        if (kind == kUnterminatedPiece) {
            ok = false;
            return false;
        }
        if (kind == kTextPiece) {
            // Text pieces from SplitIntoPieces are never empty, so piece[0] always exists.
            if (afterPath && piece[0] == separator)
                piece.Remove(0, 1);
            out += piece;
            afterPath = false;
            return true;
        }
        GString value;
        if (!GetVar(piece, value)) {
            ok = false;
            return false;
        }
        afterPath = IsPathVar(piece);
        if (afterPath)
            value += separator;
        out += value;
        return true;
    });
    // An unknown token or an unclosed '%' clears the whole output rather than returning it half
    // expanded.
    if (!ok)
        out.Clear();
    return ok;
}

void GVariableMgr::ExtractVars(const GString& input, GTable<GString>& tokens)
{
    // Lists every token piece with its percent signs, selected or not and duplicates kept; "%%"
    // and an unclosed '%' are not listed.
    tokens.RemoveAll();
    SplitIntoPieces(input, [&](PieceKind kind, const GString& piece) {
        if (kind == kTokenPiece)
            tokens.Append(piece);
        return true;
    });
}
