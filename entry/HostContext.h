#pragma once

#include <new>

#include "host/CSystemFuncs.h"

namespace kdj {

// The host's CSystemFuncs for one Execute call, made by the host's constructor
// in room of the plug-in's own and reached only through a pointer, so that
// BarCheckout and the destructor go through the host's virtual table, the
// way the host's own code reaches them. The destructor runs however the call
// ends.
class HostContext {
public:
    explicit HostContext(CQZBaseData* record) : context_(::new (static_cast<void*>(room_)) CSystemFuncs(record)) {}
    ~HostContext() { context_->~CSystemFuncs(); }
    HostContext(const HostContext&) = delete;
    HostContext& operator=(const HostContext&) = delete;

    CSystemFuncs& operator*() const { return *context_; }
    CSystemFuncs* operator->() const { return context_; }

private:
    alignas(CSystemFuncs) unsigned char room_[sizeof(CSystemFuncs)];
    CSystemFuncs* context_;
};

}  // namespace kdj
