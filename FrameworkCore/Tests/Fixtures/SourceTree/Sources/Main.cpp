/*
 * Calls GStringPool::GetString with ids written in many ways, for the analyser to read: decimal,
 * hex and octal literals, plain and scoped enum names, an alias, an alias of an undefined name, a
 * local constant, an expression, odd spacing, no argument and repeated ids.
 */
#include "StringIDs.h"

// An id this file defines itself.
const Int32 kLocalID = 6100;

void Show()
{
    GString text = GStringPool::GetString(5000);
    text = GStringPool::GetString(0x10);
    text = GStringPool::GetString(kFirstID);
    text = GStringPool::GetString(StringIDs::kAliasID);
    text = GStringPool::GetString(kLastWithoutComma);
    text = GStringPool::GetString(kLocalID);
    text = GStringPool::GetString(kUndefinedAlias);
    text = GStringPool::GetString(5000);
    text = GStringPool::GetString(1 + 2);
    text = GStringPool::GetString( kMoreSecond );
    text = GStringPool::GetString();
    int32_t id = Names::kScoped;
    text = GStringPool :: GetString(kNotConsecutive);
    text = GStringPool::GetString(kOtherConst);
    text = GStringPool::GetString(007);
    text = GStringPool::GetString(Names::kScoped);
    text = GStringPool::GetString(kFirstID);
}
