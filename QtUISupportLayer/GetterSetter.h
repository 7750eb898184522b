#pragma once

// Reads and writes a caller's variable, for code that reaches a value only
// through a getter and a setter. The variable must outlive the object.
template <class T>
class GetterSetter {
public:
    explicit GetterSetter(T* variable) : mVariable(variable) {}

    T Get() const { return *mVariable; }
    void Set(T value) const { *mVariable = value; }

private:
    T* mVariable;
};
