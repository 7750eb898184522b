// Not a source file: never scanned.
inline void Inline() { GStringPool::GetString(1234); }
