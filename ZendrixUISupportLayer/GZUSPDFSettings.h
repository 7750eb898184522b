#pragma once
#include "GString.h"

class GPrefModule;

// The bleed and printer's-marks values of an Ostrane's project preferences,
// read and written as texts of the group "PluginSettings" of a preference
// module that the caller owns. Setters only change the module (which marks
// it changed); nothing here writes a file.
//
// Flags read true only for the text "true" exactly; numbers are real-number
// texts (0 when missing); the two choice keys are named codes.
class GZUSPDFSettings {
public:
    enum BleedChoice { cBleedNotSet = 0, cBleedValueSet = 1, cBleedUseDocSettingsSet = 2 };
    enum MarkWeight { cMarkWeight0125 = 0, cMarkWeight025 = 1, cMarkWeight050 = 2 };

    // The module stays the caller's and must outlive the accessor.
    explicit GZUSPDFSettings(GPrefModule* module);

    bool GetUserSettings() const;
    void SetUserSettings(bool on);

    // Any text but the two known names reads as cBleedNotSet; any code but
    // the two known ones is written as "BleedNotSet".
    int32_t GetBleedChoice() const;
    void SetBleedChoice(int32_t choice);

    double GetBleedTopValue() const;
    void SetBleedTopValue(double points);
    double GetBleedBottomValue() const;
    void SetBleedBottomValue(double points);
    double GetBleedInsideValue() const;
    void SetBleedInsideValue(double points);
    double GetBleedOutsideValue() const;
    void SetBleedOutsideValue(double points);

    bool GetBleedSlugArea() const;
    void SetBleedSlugArea(bool on);
    bool GetPrintSpreads() const;
    void SetPrintSpreads(bool on);
    bool GetPrinterMarks() const;
    void SetPrinterMarks(bool on);
    bool GetTrim() const;
    void SetTrim(bool on);
    bool GetBleed() const;
    void SetBleed(bool on);
    bool GetPrinterRegistration() const;
    void SetPrinterRegistration(bool on);
    bool GetColorBars() const;
    void SetColorBars(bool on);
    bool GetPageInfo() const;
    void SetPageInfo(bool on);

    // Any text but the two other names reads as cMarkWeight025, and any code
    // but the two other ones is written as "MarkWeight025".
    int32_t GetMarkWeight() const;
    void SetMarkWeight(int32_t weight);

    double GetMarkOffset() const;
    void SetMarkOffset(double points);

    // Bleed mode, the four bleed texts (compared as texts, and only when
    // both modes are cBleedValueSet), the flags but the slug area, and the
    // mark weight; the slug area and the mark offset take no part.
    bool operator==(const GZUSPDFSettings& other) const;
    bool operator!=(const GZUSPDFSettings& other) const { return !(*this == other); }

private:
    const GString& GetText(const char* key) const;
    void SetText(const char* key, const GString& value);
    bool GetFlag(const char* key) const;
    void SetFlag(const char* key, bool on);
    double GetNumber(const char* key) const;
    void SetNumber(const char* key, double value);

    GPrefModule* mModule;
};
