#pragma once

// The common base of every platform's file implementation. It holds nothing:
// each platform keeps its own handle in the class derived from it.
class GCommonFileImp {
};
