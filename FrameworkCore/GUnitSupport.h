#pragma once
#include <cstdint>

#include "GRectBase.h"
#include "GSizeBase.h"
#include "GString.h"

// Lengths: inside the system every length is in points (1/72 inch); a unit
// code names the unit lengths are shown and typed in. The default unit lives
// in the preferences (group "General", key "Unit", as the unit's symbol) and
// is read anew on every call, so a change by any writer counts at once.
//
// Codes outside 0 to 4 count as points (factor 1, symbol "pt"). Every text
// made here is in the ASCII encoding and independent of the process locale.
class GUnitSupport {
public:
    typedef int32_t Unit;
    enum : Unit { cPoints = 0, cPicas = 1, cInches = 2, cCentimeters = 3, cMillimeters = 4 };

    GUnitSupport() = delete;

    // Registers the units' names, texts 1300 to 1304 (core-layer start).
    static void Initialize();

    static double GetFactorForUnitCode(Unit code);
    static GString GetSymbolForUnitCode(Unit code);
    // The code whose symbol equals the text byte for byte, else points.
    static Unit GetUnitCodeForSymbol(const GString& symbol);
    // As above, but false and `code` untouched when no symbol is equal.
    static bool GetUnitCodeForSymbol(const GString& symbol, Unit& code);

    // Stores the symbol in the user's preferences (module -3, which must be
    // installed), then sends the preferences-changed signal (105); its direct
    // receivers have run when this returns.
    static void SetDefaultUnitCode(Unit code);
    // The symbol under "Unit"; without it the number under the old key "2";
    // without both, points.
    static Unit GetDefaultUnitCode();
    static GString GetDefaultUnitSymbol();
    static double GetDefaultUnitFactor();

    // Points as a number in the default unit: `digits` fraction digits, one
    // more for the coarse units (picas, inches, centimetres), trailing zeros
    // and a trailing point dropped.
    static void FormatValueWithoutUnit(GString& out, double points, int32_t digits);
    static GString FormatValueWithoutUnit(double points, int32_t digits);
    // The same, a blank and the default unit's symbol.
    static void FormatValueWithUnit(GString& out, double points, int32_t digits);
    static GString FormatValueWithUnit(double points, int32_t digits);
    // A value in `unit` as points, with at most 6 fraction digits.
    static void FormatValueToPointsWithoutUnit(GString& out, double value, Unit unit);
    static GString FormatValueToPointsWithoutUnit(double value, Unit unit);
    // "(width, height) symbol".
    static GString FormatValueWithUnit(const GSizeBase<double>& size, int32_t digits);
    // "(min x, max x, min y, max y) symbol": the x pair first.
    static GString FormatValueWithUnit(const GRectBase<double>& rect, int32_t digits);

private:
    static void FormatInUnit(GString& out, double points, int32_t digits, Unit unit);
};
