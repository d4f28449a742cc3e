/*
 * Routes each published value to a receiver, after handing it to the session, by holding the
 * record's services pointer between construction and destruction.
 */
#include "stand_in_host/application/PlotStream.h"

namespace stand_in {

PlotStream::PlotStream(HostSession& session, PlotReceiver& receiver) : session_(session), receiver_(receiver) {
    AttachServices(session_.Record(), this);
}

// Writes to the session's record, so the session must outlive this object.
PlotStream::~PlotStream() { AttachServices(session_.Record(), &session_); }

void PlotStream::Publish(const std::string& name, double value) {
    session_.PlotServed(name, value);
    receiver_.Plotted(session_.Record().CurrentBar, name, value);
}

}  // namespace stand_in
