/*
 * Converts lengths held in points to and from a small set of display units and formats them as
 * text. Each unit code is an index into one table of symbol and points-per-unit factor, so lookups
 * by code and by symbol use the same rows. The user's default unit is stored in the preferences as
 * its symbol, and an older integer setting is read only when no symbol is stored. Each formatter
 * reads the default once per call, so a number and the symbol after it are in the same unit.
 */
#include "GUnitSupport.h"

#include "GASCIIEncoding.h"
#include "GBasicSignals.h"
#include "GPreferences.h"
#include "GQuorvelGeneralPrefs.h"
#include "GStringPoolDataStruct.h"
#include "GStringPoolSupport.h"

namespace {

// One display unit: the symbol stored in preferences and written after values, and how many points
// one unit spans.
struct UnitEntry {
    const char* symbol;
    double factor;  // points per unit
};

// A unit code is the index of its row here, so reordering rows changes the meaning of stored
// legacy codes and breaks the match with cNames, whose names follow this order.
const UnitEntry cUnits[] = {
    {"pt", 1.0}, {"p", 12.0}, {"in", 72.0}, {"cm", 72.0 / 2.54}, {"mm", 72.0 / 25.4},
};
const int32_t cUnitCount = int32_t(sizeof(cUnits) / sizeof(cUnits[0]));

// Names in code order; ids after the first count on from it.
const GStringPoolDataStruct cNames[] = {
    {1300, "Points"}, {-1, "Picas"}, {-1, "Inches"}, {-1, "Centimeters"}, {-1, "Millimeters"},
};

// The key under which older versions kept the default unit's code.
const char cLegacyUnitKey[] = "2";

// Values of units coarser than this many points get one more fraction digit.
const double cCoarseFactor = 3.0;

// Any code outside the table, negative or too large, falls back to the points row, so factor and
// symbol lookups stay inside the array.
const UnitEntry& EntryFor(GUnitSupport::Unit code)
{
    return (code >= 0 && code < cUnitCount) ? cUnits[code] : cUnits[GUnitSupport::cPoints];
}

}  // namespace

void GUnitSupport::Initialize()
{
    // Registers the unit names in the enUS pool as WinAnsi text; the count comes from the array,
    // so adding a name needs no change here.
    GStringPoolSupport::AddStringPoolData(GBuffer("enUS"), "WinAnsiEncoding", cNames,
                                          int32_t(sizeof(cNames) / sizeof(cNames[0])), false);
}

double GUnitSupport::GetFactorForUnitCode(Unit code)
{
    return EntryFor(code).factor;
}

GString GUnitSupport::GetSymbolForUnitCode(Unit code)
{
    return GString(EntryFor(code).symbol);
}

// An unknown symbol gives points, because the bool overload leaves the preset code untouched when
// nothing matches.
GUnitSupport::Unit GUnitSupport::GetUnitCodeForSymbol(const GString& symbol)
{
    Unit code = cPoints;
    GetUnitCodeForSymbol(symbol, code);
    return code;
}

bool GUnitSupport::GetUnitCodeForSymbol(const GString& symbol, Unit& code)
{
    // The symbol is compared as ASCII bytes with each row in table order, and only an exact match
    // counts, so "p" and "pt" stay distinct.
    const GBuffer bytes = symbol.GetBuffer(GASCIIEncoding::GetInstance());
    for (Unit candidate = 0; candidate < cUnitCount; ++candidate) {
        if (bytes == GBuffer(cUnits[candidate].symbol)) {
            code = candidate;
            return true;
        }
    }
    return false;
}

void GUnitSupport::SetDefaultUnitCode(Unit code)
{
    // The symbol is stored, not the code; an out-of-range code stores "pt" through the fallback in
    // EntryFor.
    GPreferences::Set(GPreferences::cUserModuleID, GQuorvelGeneralPrefs::cGroupIDGeneralPrefs,
                      GQuorvelGeneralPrefs::cPrefIDUnit, GetSymbolForUnitCode(code));
    // Listeners are told only after the store, so they read the new unit.
    GBasicSignals::SendPreferencesChanged();
}

GUnitSupport::Unit GUnitSupport::GetDefaultUnitCode()
{
    const GBuffer& group = GQuorvelGeneralPrefs::cGroupIDGeneralPrefs;
    // A stored symbol takes precedence over the legacy integer setting, even when it matches no
    // unit and so yields points.
    if (GPreferences::Has(group, GQuorvelGeneralPrefs::cPrefIDUnit))
        return GetUnitCodeForSymbol(GPreferences::Get(group, GQuorvelGeneralPrefs::cPrefIDUnit));
    // Older preferences held the unit as its integer code; a value outside the table yields
    // points.
    const Unit legacy = GPreferences::GetInt32(group, GBuffer(cLegacyUnitKey));
    return (legacy >= 0 && legacy < cUnitCount) ? legacy : cPoints;
}

GString GUnitSupport::GetDefaultUnitSymbol()
{
    return GetSymbolForUnitCode(GetDefaultUnitCode());
}

double GUnitSupport::GetDefaultUnitFactor()
{
    return GetFactorForUnitCode(GetDefaultUnitCode());
}

void GUnitSupport::FormatInUnit(GString& out, double points, int32_t digits, Unit unit)
{
    // Example: 36 points in inches with digits 1 gives 36 / 72 = 0.5 with 2 fraction digits,
    // because 72 exceeds cCoarseFactor; for millimetres the factor of about 2.83 keeps digits
    // unchanged.
    const double factor = GetFactorForUnitCode(unit);
    out.Set(points / factor, factor > cCoarseFactor ? digits + 1 : digits);
}

void GUnitSupport::FormatValueWithoutUnit(GString& out, double points, int32_t digits)
{
    FormatInUnit(out, points, digits, GetDefaultUnitCode());
}

GString GUnitSupport::FormatValueWithoutUnit(double points, int32_t digits)
{
    GString out;
    FormatValueWithoutUnit(out, points, digits);
    return out;
}

void GUnitSupport::FormatValueWithUnit(GString& out, double points, int32_t digits)
{
    // Reading the default once keeps the number and the symbol in the same unit.
    const Unit unit = GetDefaultUnitCode();
    FormatInUnit(out, points, digits, unit);
    out += GString(" ");
    out += GetSymbolForUnitCode(unit);
}

GString GUnitSupport::FormatValueWithUnit(double points, int32_t digits)
{
    GString out;
    FormatValueWithUnit(out, points, digits);
    return out;
}

void GUnitSupport::FormatValueToPointsWithoutUnit(GString& out, double value, Unit unit)
{
    // Works in the opposite direction to FormatInUnit: the value is multiplied into points and
    // written with Set's default digit count.
    out.Set(value * GetFactorForUnitCode(unit));
}

GString GUnitSupport::FormatValueToPointsWithoutUnit(double value, Unit unit)
{
    GString out;
    FormatValueToPointsWithoutUnit(out, value, unit);
    return out;
}

GString GUnitSupport::FormatValueWithUnit(const GSizeBase<double>& size, int32_t digits)
{
    // Both sides use one unit, and the result is the two numbers in parentheses followed by a
    // space and the symbol.
    const Unit unit = GetDefaultUnitCode();
    GString width, height;
    FormatInUnit(width, size.GetWidth(), digits, unit);
    FormatInUnit(height, size.GetHeight(), digits, unit);
    GString out("(");
    out += width;
    out += GString(", ");
    out += height;
    out += GString(") ");
    out += GetSymbolForUnitCode(unit);
    return out;
}

GString GUnitSupport::FormatValueWithUnit(const GRectBase<double>& rect, int32_t digits)
{
    const Unit unit = GetDefaultUnitCode();
    // The order is min X, max X, min Y, max Y, not a corner followed by an extent.
    const double values[] = {rect.GetMinX(), rect.GetMaxX(), rect.GetMinY(), rect.GetMaxY()};
    GString out("(");
    for (int i = 0; i < 4; ++i) {
        GString number;
        FormatInUnit(number, values[i], digits, unit);
        if (i > 0)
            out += GString(", ");
        out += number;
    }
    out += GString(") ");
    out += GetSymbolForUnitCode(unit);
    return out;
}
