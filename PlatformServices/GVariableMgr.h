#pragma once
#include <cstdint>

// Windows names GetUserName as a macro; every user sees the same member name.
#include <windows.h>

#include "GDict.h"
#include "GString.h"
#include "GTable.h"

class GDateTime;

// Expands texts such as file-name templates in which tokens between percent
// signs ("%Date%", "%Desktop%", ...) stand for values computed when asked.
// Folder tokens give native folder paths, the others dates, times, names and
// ids; with file-name-friendly set the latter are made valid as file names.
//
// Abstract: the current time, the user's name and company, the current
// document's name and the unique id come from a derived class, which may also
// add tokens of its own through GetCustomVariable.
class GVariableMgr {
public:
    enum Variables : int32_t {
        kDate = 0,
        kTime = 1,
        kUserName = 2,
        kUserCompany = 3,
        kDesktop = 4,
        kMyDocuments = 5,
        kProgramFiles = 6,
        kTemp = 7,
        kUniqueID = 8,
        kCurrentDocumentName = 9,
        kSystemDisk = 10
    };
    // A fixed type: callers may pass values outside the list (they select nothing).
    enum VariableCategories : int32_t { kTextVariables = 1, kPathVariables = 2, kAllVariables = 3 };

    // Any other category selects no variable.
    GVariableMgr(bool fileNameFriendly, VariableCategories category);
    virtual ~GVariableMgr() = default;

    // The value of a selected or custom token; otherwise the token itself and
    // false.
    virtual bool GetVar(const GString& token, GString& value);
    // Appends the selected tokens (the table is not emptied).
    virtual void GetVars(GTable<GString>& tokens);
    // Stores every selected token with its value.
    virtual void GetVars(GDict<GString, GString>& values);
    // The date of the current time in its own zone: "2015-03-05".
    virtual void GetDate(GString& out);
    // The time of day of the current time in its own zone, in the string
    // pool's time format.
    virtual void GetTime(GString& out);
    // Taken as universal time, shown in its own zone.
    virtual GDateTime GetCurrentDateTime() = 0;
    virtual void GetUserName(GString& out) = 0;
    virtual void GetUserCompany(GString& out) = 0;
    virtual void GetCurrentDocumentName(GString& out) = 0;
    virtual void GetUniqueID(GString& out) = 0;
    // Folders in native form.
    virtual void GetDesktop(GString& out);
    virtual void GetMyDocuments(GString& out);
    virtual void GetProgramFiles(GString& out);
    virtual void GetTemp(GString& out);
    // The root of the Windows folder ("C:").
    virtual void GetSystemDisk(GString& out);
    // Derived classes answer their own tokens here; by default none.
    virtual bool GetCustomVariable(const GString& token, GString& value);

    // Empties the selection and selects the category's variables.
    void SelectVars(VariableCategories category);
    bool IsPathVar(const GString& token);

    // Replaces every token of the input by its value; "%%" gives one '%'. A
    // folder is followed by exactly one path separator whether or not the
    // text after its token starts with one. Fails, leaving out empty, on an
    // unknown token or a '%' that is never closed.
    bool ExpandVars(const GString& input, GString& out);
    // The tokens of the input in order, repetitions included (the table is
    // emptied first).
    void ExtractVars(const GString& input, GTable<GString>& tokens);

protected:
    // A value outside the list selects nothing.
    void SelectVar(Variables variable);
    // Removes every token that stands for the variable.
    void DeselectVar(Variables variable);

private:
    static bool IsPath(Variables variable);
    void GetValue(Variables variable, GString& out);

    GDict<GString, Variables> mVariables;
    bool mFileNameFriendly;
};
