// Must not compile: std::map holds a pointer to its own header, so a
// dictionary cannot move it as bytes.
#include <map>

#include "GDict.h"

int main()
{
    GDict<int, std::map<int, int>> dict;
    return dict.GetCount();
}
