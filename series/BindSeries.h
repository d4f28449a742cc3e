#pragma once

#include <cassert>
#include <cstddef>
#include <cstdint>

#include "host/CSystemFuncs.h"
#include "series/SeriesAccess.h"
#include "series/SeriesRef.h"

namespace kdj {

// A reference without an owner is left as it is, unbound. Otherwise finds the
// series of key in the reference's owner, creating it when new, and
// brings it up to the owner's CurrentBar:
// - declared: Value becomes the series' last stored value, which fills any new
//   slots and the current one (a new declared series starts from Value);
// - temporary: Value fills any new slots and the current one.
// Creation reserves BarCount slots. A position in SeriesIndex that names no
// series raises std::out_of_range; a failed allocation raises as the standard
// containers do. Either way the index and the table stay in step: a key only
// stands in the index while its series stands in the table.
// Requires: ref.Owner is null or ref.Owner->CurrentBar >= 0.
inline SeriesRef& BindSeries(SeriesRef& ref, std::uint64_t key, bool declared);

// Makes a reference on the context's record and binds it; a context without
// a record gives an unbound reference. The series functions and the formula,
// which run on a record, bind on the context's record itself, read once for
// all the bindings between two host calls.
// BindAssigned binds a declared series whose current slot the caller assigns
// before it reads anything of the series, and gives its storage straight
// away: the slot is left to the caller, and nothing is carried into it; new
// slots before it are carried as a declared series' are. The owner must not
// be null. BindAssignedVariable leaves the slot alike, for a caller that
// assigns it only after other bindings and host calls: it gives a reference,
// which finds the storage again, and whose Value is not the carried one.
// Requires: the record bound on has CurrentBar >= 0.
inline SeriesSlots BindAssigned(CQZBaseData& owner, std::uint64_t key, double initial);
inline SeriesRef BindAssignedVariable(CQZBaseData& owner, std::uint64_t key, double initial);
inline SeriesRef BindDeclared(CQZBaseData& owner, std::uint64_t key, double initial);
inline SeriesRef BindTemporary(CQZBaseData& owner, std::uint64_t key, double value);
inline SeriesRef BindDeclared(CSystemFuncs& context, std::uint64_t key, double initial);
inline SeriesRef BindTemporary(CSystemFuncs& context, std::uint64_t key, double value);

// Every bar binds every series, so the binding of a known series is inline;
// creating one, growing one and refusing a position outside the table are
// not. A binding is worked out in plain values and the reference made from
// them once it is bound, so that no reference needs a place in memory.
namespace detail {

// The rare ways out of a binding stay out of line even where the formula
// inlines everything it calls, and the common way is inlined into each caller
// from the start, before the optimiser's first passes: so a run of bindings
// keeps the bar and the table's size it has read, once, in registers.
// Growing a full series is out of line but not cold: a live append that
// outruns the reserved room grows each series again every third of its length,
// and a cold function is compiled for size, its copy one element at a time.
#if defined(__GNUC__) || defined(__clang__)
#  define KDJ_OUT_OF_LINE __attribute__((noinline, cold))
#  define KDJ_GROWS_OUT_OF_LINE __attribute__((noinline))
#  define KDJ_BINDS_INLINE inline __attribute__((always_inline))
#else
#  define KDJ_OUT_OF_LINE
#  define KDJ_GROWS_OUT_OF_LINE
#  define KDJ_BINDS_INLINE inline
#endif

// A new series of key in the record, its slots up to CurrentBar holding
// value; returns its position.
KDJ_OUT_OF_LINE std::uint64_t BindNew(CQZBaseData& record, std::uint64_t key, double value);
[[noreturn]] KDJ_OUT_OF_LINE void RefusePosition();
// A series that reaches no further than the bar before `bar`: grown to it,
// skipped bars filled with the value.
KDJ_GROWS_OUT_OF_LINE void Extend(SeriesColumn& series, std::size_t bar, double value);

// The position the index holds for key, or null.
const std::uint64_t* FindPosition(const SeriesIndexMap& index, std::uint64_t key);

// What a binding puts into the bar's slot: a temporary's value; a declared
// series' last value, carried; nothing, for a slot the caller assigns.
enum class BarSlot { Temporary, Carried, Assigned };

// Brings the series at `position` to `bar`, the record's CurrentBar, and
// gives its storage; `held` is the number of series the table holds. value is
// the reference's Value; a declared series carries its last slot into it (the
// next bar's last slot is the one before it), an empty one keeps it.
KDJ_BINDS_INLINE double* BindFound(SeriesTableArray& table, std::size_t held, std::uint64_t position,
                                   std::size_t bar, double& value, BarSlot slot) {
    const bool declared = slot != BarSlot::Temporary;
    if (position >= held) {
        RefusePosition();
    }
    SeriesColumn& series = table[position];
    // The same bar again (or a rewound one) and the next bar within the room
    // reserved are every bar's work; growing and skipped bars are not.
    const std::size_t slots = series.size();
    if (slots > bar) {
        if (slot == BarSlot::Carried) {
            value = series.back();
        }
        if (slot != BarSlot::Assigned) {
            series[bar] = value;
        }
        return series.data();
    }
    if (slots == bar && series.has_room()) {
        if (slot == BarSlot::Carried && bar > 0) {
            value = series[bar - 1];
        }
        // Appending within the room leaves the storage where it is.
        double* const storage = series.data();
        series.push_back(value);
        return storage;
    }
    if (declared && slots > 0) {
        value = series.back();
    }
    Extend(series, bar, value);
    return series.data();
}

struct Binding {
    std::uint64_t Position;
    double* Slots;
};

// Finds or creates key's series in the record and brings it to CurrentBar;
// gives its position and storage.
KDJ_BINDS_INLINE Binding BindIn(CQZBaseData& record, std::uint64_t key, double& value, BarSlot slot) {
    assert(record.CurrentBar >= 0 && "a binding at a bar before bar 0");
    // Read whichever way the binding goes, so that a run of bindings with no
    // host call between them reads the bar and the table's size once: a
    // binding that creates a series reads them again after it.
    const auto bar = static_cast<std::size_t>(record.CurrentBar);
    const std::size_t held = record.SeriesTable.size();
    if (const std::uint64_t* found = FindPosition(record.SeriesIndex, key)) {
        const std::uint64_t position = *found;
        return {position, BindFound(record.SeriesTable, held, position, bar, value, slot)};
    }
    const std::uint64_t position = BindNew(record, key, value);
    return {position, record.SeriesTable[position].data()};
}

KDJ_BINDS_INLINE SeriesRef Bind(CQZBaseData& owner, std::uint64_t key, double value, BarSlot slot) {
    const std::uint64_t position = BindIn(owner, key, value, slot).Position;
    return {value, position, &owner};
}

}  // namespace detail

inline SeriesRef& BindSeries(SeriesRef& ref, std::uint64_t key, bool declared) {
    if (ref.Owner != nullptr) {
        const auto slot = declared ? detail::BarSlot::Carried : detail::BarSlot::Temporary;
        ref.Index = detail::BindIn(*ref.Owner, key, ref.Value, slot).Position;
    }
    return ref;
}

KDJ_BINDS_INLINE SeriesSlots BindAssigned(CQZBaseData& owner, std::uint64_t key, double initial) {
    double value = initial;
    return {detail::BindIn(owner, key, value, detail::BarSlot::Assigned).Slots, &owner,
            static_cast<std::size_t>(owner.CurrentBar)};
}

KDJ_BINDS_INLINE SeriesRef BindAssignedVariable(CQZBaseData& owner, std::uint64_t key, double initial) {
    return detail::Bind(owner, key, initial, detail::BarSlot::Assigned);
}

KDJ_BINDS_INLINE SeriesRef BindDeclared(CQZBaseData& owner, std::uint64_t key, double initial) {
    return detail::Bind(owner, key, initial, detail::BarSlot::Carried);
}

KDJ_BINDS_INLINE SeriesRef BindTemporary(CQZBaseData& owner, std::uint64_t key, double value) {
    return detail::Bind(owner, key, value, detail::BarSlot::Temporary);
}

inline SeriesRef BindDeclared(CSystemFuncs& context, std::uint64_t key, double initial) {
    return context.Record != nullptr ? BindDeclared(*context.Record, key, initial) : SeriesRef{initial, 0, nullptr};
}

inline SeriesRef BindTemporary(CSystemFuncs& context, std::uint64_t key, double value) {
    return context.Record != nullptr ? BindTemporary(*context.Record, key, value) : SeriesRef{value, 0, nullptr};
}

}  // namespace kdj
