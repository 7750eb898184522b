#pragma once
#include <cstdint>

#include "GTable.h"

// A function of the PDF function model: m input values to n output values.
// Domain and range are tables of (minimum, maximum) pairs, one pair per input
// or output. Functions that combine others hold plain pointers and own
// nothing. Evaluation may write private caches, so one object is evaluated
// by one thread at a time.
class GFunction {
public:
    GFunction() = default;
    GFunction(const GFunction&) {}
    GFunction& operator=(const GFunction&) { return *this; }
    virtual ~GFunction() = default;

    // in holds at least m values (more are ignored); out comes back holding
    // exactly the n outputs.
    virtual void GetOutputValues(const GTable<double>& in, GTable<double>& out) const = 0;
    virtual int32_t GetNumberOfInputValues() const = 0;
    virtual int32_t GetNumberOfOutputValues() const = 0;
    virtual int32_t GetNrDomainElements() const = 0;
    virtual int32_t GetNrRangeElements() const = 0;
    virtual const GTable<double>& GetDomain() const = 0;
    // Null for a function without a range.
    virtual const GTable<double>* GetRange() const = 0;
    // Whether SetNumberOfOutputValues(n) would succeed; the base cannot.
    virtual bool CanSetNumberOfOutputValues(int32_t n);
    // True when the function now has n outputs; the base changes nothing.
    virtual bool SetNumberOfOutputValues(int32_t n);
};
