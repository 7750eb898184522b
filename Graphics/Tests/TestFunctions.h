#pragma once
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <vector>

#include "GFunction.h"
#include "GTable.h"

// Builds a table from a list.
template <class T>
GTable<T> MakeTable(std::initializer_list<T> values)
{
    GTable<T> table;
    for (const T& v : values)
        table.Append(v);
    return table;
}

template <class T>
std::vector<T> ToVector(const GTable<T>& table)
{
    return std::vector<T>(table.GetData(), table.GetData() + table.GetCount());
}

// A function given by a formula, with or without a range. It can be told to
// accept a new number of outputs, which it then reports.
class FormulaFunction : public GFunction {
public:
    using Formula = std::function<std::vector<double>(const std::vector<double>&)>;

    FormulaFunction(std::initializer_list<double> domain, std::initializer_list<double> range, Formula formula)
        : mDomain(MakeTable(domain)), mRange(MakeTable(range)), mHasRange(range.size() > 0), mFormula(formula),
          mOutputs(int32_t(range.size() / 2))
    {
    }
    // Without a range: the number of outputs is given.
    FormulaFunction(std::initializer_list<double> domain, int32_t outputs, Formula formula)
        : mDomain(MakeTable(domain)), mHasRange(false), mFormula(formula), mOutputs(outputs)
    {
    }

    void GetOutputValues(const GTable<double>& in, GTable<double>& out) const override
    {
        ++mEvaluations;
        std::vector<double> x(in.GetData(), in.GetData() + GetNumberOfInputValues());
        const std::vector<double> y = mFormula(x);
        out.RemoveAll();
        for (double v : y)
            out.Append(v);
    }
    int32_t GetNumberOfInputValues() const override { return mDomain.GetCount() / 2; }
    int32_t GetNumberOfOutputValues() const override { return mOutputs; }
    int32_t GetNrDomainElements() const override { return mDomain.GetCount(); }
    int32_t GetNrRangeElements() const override { return mHasRange ? mRange.GetCount() : 0; }
    const GTable<double>& GetDomain() const override { return mDomain; }
    const GTable<double>* GetRange() const override { return mHasRange ? &mRange : nullptr; }

    // Makes slots 8 and 9 accept any count of at least acceptFrom.
    void AcceptOutputCountsFrom(int32_t acceptFrom) { mAcceptFrom = acceptFrom; }
    bool CanSetNumberOfOutputValues(int32_t n) override
    {
        mAsked.push_back(n);
        return mAcceptFrom > 0 && n >= mAcceptFrom;
    }
    bool SetNumberOfOutputValues(int32_t n) override
    {
        if (mAcceptFrom <= 0 || n < mAcceptFrom)
            return false;
        mOutputs = n;
        return true;
    }

    int32_t Evaluations() const { return mEvaluations; }
    const std::vector<int32_t>& Asked() const { return mAsked; }

private:
    GTable<double> mDomain;
    GTable<double> mRange;
    bool mHasRange;
    Formula mFormula;
    int32_t mOutputs;
    int32_t mAcceptFrom = 0;
    mutable int32_t mEvaluations = 0;
    std::vector<int32_t> mAsked;
};

// A function that overrides none of the optional slots.
class PlainFunction : public GFunction {
public:
    void GetOutputValues(const GTable<double>&, GTable<double>& out) const override
    {
        out.RemoveAll();
        out.Append(1);
    }
    int32_t GetNumberOfInputValues() const override { return 1; }
    int32_t GetNumberOfOutputValues() const override { return 1; }
    int32_t GetNrDomainElements() const override { return 2; }
    int32_t GetNrRangeElements() const override { return 0; }
    const GTable<double>& GetDomain() const override { return mDomain; }
    const GTable<double>* GetRange() const override { return nullptr; }

private:
    GTable<double> mDomain = MakeTable({0.0, 1.0});
};
