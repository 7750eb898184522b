#pragma once

// An exported base for registrars: two flags and two operations that
// subclasses give. Nothing in the framework derives from it.
class GBasicRegistrarBase {
public:
    virtual void Register() = 0;
    virtual void UnRegister() = 0;
    virtual ~GBasicRegistrarBase() = default;

    GBasicRegistrarBase(const GBasicRegistrarBase&) = default;
    GBasicRegistrarBase& operator=(const GBasicRegistrarBase&) = default;

    // Sets the second flag when the first is set.
    static void TestInitialize(GBasicRegistrarBase& registrar);

protected:
    // The second flag starts as the negation of the argument.
    explicit GBasicRegistrarBase(bool secondFlagCleared)
        : mFirstFlag(false), mSecondFlag(!secondFlagCleared)
    {
    }

    bool mFirstFlag;
    bool mSecondFlag;
};
