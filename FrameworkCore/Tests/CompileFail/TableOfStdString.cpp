// Must not compile: std::string may point into itself, so a table cannot move
// it as bytes.
#include <string>

#include "GTable.h"

int main()
{
    GTable<std::string> table;
    table.Append(std::string("x"));
    return table.GetCount();
}
