// String ids of a small application, for the source string analyser.
#pragma once

enum StringIDs {
    kFirstID = 5000,
    kSecondID,
    kAliasID = kSecondID,
    kAfterAlias,
    kUndefinedAlias = kNobodyDefinedThis,
    kAfterUndefined,
    kLastWithoutComma
};

enum MoreIDs {
    kMoreFirst = 6000,
    // a comment with words, = 7 and commas,
    kMoreSecond,
};

static const Int32 kConstID = 921032;
const Int32 kOtherConst = 7000;
const long kNotRecognised = 7001;

class Names {
    static const Int32 kScoped = 7002;
};
