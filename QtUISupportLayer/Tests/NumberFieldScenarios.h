#pragma once
// What a user types into the kit's number fields and what each field must
// then show and hold. Run as it is under every locale setting: the fields
// read numbers the same way whatever the default locale.
#include <QStringList>

namespace KitTest {

// Every disagreement, as a line of text; empty when all fields behave.
QStringList TypedNumberProblems();

}  // namespace KitTest
