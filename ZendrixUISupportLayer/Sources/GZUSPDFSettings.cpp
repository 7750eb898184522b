/*
 * Typed access to PDF export settings stored as strings in a preferences module, all under one
 * group. Every getter reads through mModule and every setter writes straight to it, so objects
 * sharing a module see the same values. Flags are written as "true" or "false" and lengths as
 * numbers turned into text. The bleed choice and the mark weight are written as fixed names, which
 * map to and from the class's constants with a default for unknown text. Equality compares the
 * stored values, not module identity.
 */
#include "GZUSPDFSettings.h"

#include "GBuffer.h"
#include "GPrefModule.h"
#include "GPreferences.h"
#include "GUTF8Encoding.h"

namespace {

// Every key lives under this one preferences group.
const char cGroup[] = "PluginSettings";

const char cUserSettings[] = "UserSettings";
const char cBleedChoice[] = "BleedChoice";
const char cBleedTopValue[] = "BleedTopValue";
const char cBleedBottomValue[] = "BleedBottomValue";
const char cBleedInsideValue[] = "BleedInsideValue";
const char cBleedOutsideValue[] = "BleedOutsideValue";
const char cBleedSlugArea[] = "BleedSlugArea";
const char cPrintSpreads[] = "PrintSpreads";
const char cPrinterMarks[] = "PrinterMarks";
const char cTrim[] = "Trim";
const char cBleed[] = "Bleed";
const char cPrinterRegistration[] = "PrinterRegistration";
const char cColorBars[] = "ColorBars";
const char cPageInfo[] = "PageInfo";
const char cMarkWeight[] = "MarkWeight";
const char cMarkOffset[] = "MarkOffset";

// Stored names for the bleed choice and the mark weight; the getters turn unknown text into a
// default.
const char cNameBleedValueSet[] = "BleedValueSet";
const char cNameBleedUseDocSettingsSet[] = "BleedUseDocSettingsSet";
const char cNameBleedNotSet[] = "BleedNotSet";
const char cNameMarkWeight0125[] = "MarkWeight0125";
const char cNameMarkWeight025[] = "MarkWeight025";
const char cNameMarkWeight050[] = "MarkWeight050";

// The choice names are stored as UTF-8 text.
GString Utf8(const char* text)
{
    return GString(text, GUTF8Encoding::GetInstance(), true);
}

// A choice name compares exactly, letter case included.
bool IsName(const GString& text, const char* name)
{
    return text == GString(name);
}

}  // namespace

GZUSPDFSettings::GZUSPDFSettings(GPrefModule* module) : mModule(module) {}

const GString& GZUSPDFSettings::GetText(const char* key) const
{
    // Reads the stored string for the key in cGroup; every typed getter goes through here.
    return mModule->Get(GBuffer(cGroup), GBuffer(key));
}

void GZUSPDFSettings::SetText(const char* key, const GString& value)
{
    // Every typed setter ends here and writes at once to the module.
    mModule->Set(GBuffer(cGroup), GBuffer(key), value);
}

bool GZUSPDFSettings::GetFlag(const char* key) const
{
    // Interpreted by IsTrueString; SetFlag writes "true" or "false".
    return IsTrueString(GetText(key));
}

void GZUSPDFSettings::SetFlag(const char* key, bool on)
{
    SetText(key, GString(on ? "true" : "false"));
}

double GZUSPDFSettings::GetNumber(const char* key) const
{
    // Parsed from the stored text by GetReal; SetNumber writes the value back as text.
    return GetText(key).GetReal();
}

void GZUSPDFSettings::SetNumber(const char* key, double value)
{
    SetText(key, GString(value));
}

bool GZUSPDFSettings::GetUserSettings() const { return GetFlag(cUserSettings); }
void GZUSPDFSettings::SetUserSettings(bool on) { SetFlag(cUserSettings, on); }

int32_t GZUSPDFSettings::GetBleedChoice() const
{
    // Any text other than the two names, such as an unset value, reads as cBleedNotSet.
    const GString& text = GetText(cBleedChoice);
    if (IsName(text, cNameBleedValueSet))
        return cBleedValueSet;
    if (IsName(text, cNameBleedUseDocSettingsSet))
        return cBleedUseDocSettingsSet;
    return cBleedNotSet;
}

void GZUSPDFSettings::SetBleedChoice(int32_t choice)
{
    // Any choice other than the two set values is written as BleedNotSet, so reading it back gives
    // cBleedNotSet.
    const char* name = choice == cBleedValueSet           ? cNameBleedValueSet
                       : choice == cBleedUseDocSettingsSet ? cNameBleedUseDocSettingsSet
                                                           : cNameBleedNotSet;
    SetText(cBleedChoice, Utf8(name));
}

double GZUSPDFSettings::GetBleedTopValue() const { return GetNumber(cBleedTopValue); }
void GZUSPDFSettings::SetBleedTopValue(double points) { SetNumber(cBleedTopValue, points); }
double GZUSPDFSettings::GetBleedBottomValue() const { return GetNumber(cBleedBottomValue); }
void GZUSPDFSettings::SetBleedBottomValue(double points) { SetNumber(cBleedBottomValue, points); }
double GZUSPDFSettings::GetBleedInsideValue() const { return GetNumber(cBleedInsideValue); }
void GZUSPDFSettings::SetBleedInsideValue(double points) { SetNumber(cBleedInsideValue, points); }
double GZUSPDFSettings::GetBleedOutsideValue() const { return GetNumber(cBleedOutsideValue); }
void GZUSPDFSettings::SetBleedOutsideValue(double points) { SetNumber(cBleedOutsideValue, points); }

bool GZUSPDFSettings::GetBleedSlugArea() const { return GetFlag(cBleedSlugArea); }
void GZUSPDFSettings::SetBleedSlugArea(bool on) { SetFlag(cBleedSlugArea, on); }
bool GZUSPDFSettings::GetPrintSpreads() const { return GetFlag(cPrintSpreads); }
void GZUSPDFSettings::SetPrintSpreads(bool on) { SetFlag(cPrintSpreads, on); }
bool GZUSPDFSettings::GetPrinterMarks() const { return GetFlag(cPrinterMarks); }
void GZUSPDFSettings::SetPrinterMarks(bool on) { SetFlag(cPrinterMarks, on); }
bool GZUSPDFSettings::GetTrim() const { return GetFlag(cTrim); }
void GZUSPDFSettings::SetTrim(bool on) { SetFlag(cTrim, on); }
bool GZUSPDFSettings::GetBleed() const { return GetFlag(cBleed); }
void GZUSPDFSettings::SetBleed(bool on) { SetFlag(cBleed, on); }
bool GZUSPDFSettings::GetPrinterRegistration() const { return GetFlag(cPrinterRegistration); }
void GZUSPDFSettings::SetPrinterRegistration(bool on) { SetFlag(cPrinterRegistration, on); }
bool GZUSPDFSettings::GetColorBars() const { return GetFlag(cColorBars); }
void GZUSPDFSettings::SetColorBars(bool on) { SetFlag(cColorBars, on); }
bool GZUSPDFSettings::GetPageInfo() const { return GetFlag(cPageInfo); }
void GZUSPDFSettings::SetPageInfo(bool on) { SetFlag(cPageInfo, on); }

int32_t GZUSPDFSettings::GetMarkWeight() const
{
    // cMarkWeight025 is the fallback for any text other than the other two names.
    const GString& text = GetText(cMarkWeight);
    if (IsName(text, cNameMarkWeight0125))
        return cMarkWeight0125;
    if (IsName(text, cNameMarkWeight050))
        return cMarkWeight050;
    return cMarkWeight025;
}

void GZUSPDFSettings::SetMarkWeight(int32_t weight)
{
    // Unknown weights are stored as MarkWeight025, which matches the getter's fallback.
    const char* name = weight == cMarkWeight0125  ? cNameMarkWeight0125
                       : weight == cMarkWeight050 ? cNameMarkWeight050
                                                  : cNameMarkWeight025;
    SetText(cMarkWeight, Utf8(name));
}

double GZUSPDFSettings::GetMarkOffset() const { return GetNumber(cMarkOffset); }
void GZUSPDFSettings::SetMarkOffset(double points) { SetNumber(cMarkOffset, points); }

// Compares the two modules' values key by key through the getters, so two objects on one module
// compare equal. Bleed lengths count only under cBleedValueSet and are compared as stored text.
// Flags and the mark weight are compared as interpreted values.
bool GZUSPDFSettings::operator==(const GZUSPDFSettings& other) const
{
    if (GetBleedChoice() != other.GetBleedChoice())
        return false;
    if (GetBleedChoice() == cBleedValueSet) {
        for (const char* key : {cBleedTopValue, cBleedBottomValue, cBleedInsideValue, cBleedOutsideValue})
            if (!(GetText(key) == other.GetText(key)))
                return false;
    }
    // The flags checked here include the user-settings flag alongside the printer-mark and spread
    // flags.
    for (const char* key : {cPrintSpreads, cPrinterMarks, cTrim, cBleed, cPrinterRegistration, cColorBars,
                            cPageInfo, cUserSettings})
        if (GetFlag(key) != other.GetFlag(key))
            return false;
    return GetMarkWeight() == other.GetMarkWeight();
}
