#pragma once
// -ical: the coming waterings as an iCalendar feed, one all-day event per
// plant on its next watering day (today for a plant that needs water now),
// with a display alarm at 09:00. The UID names the plant alone, for good, so a
// calendar that imports the feed again updates (and moves) the event instead
// of adding a second one; SEQUENCE and LAST-MODIFIED follow the plant's
// stored stamp. libical does the escaping and the line folding.

#include <ostream>
#include <string>
#include <vector>

#include "base/error.hpp"
#include "db/store.hpp"
#include "reports/report.hpp"

namespace vesk::reports {

Error PrintICal(std::ostream& out, db::Store& store);

// The feed for a snapshot (its `now` is the DTSTAMP), written to out;
// storedStamps: each plant's stamp as stored, in the order of s.plants (the
// snapshot's own moved to `now` in memory).
Error writeICal(std::ostream& out, const Snapshot& s, const std::vector<model::Time>& storedStamps);

}  // namespace vesk::reports
