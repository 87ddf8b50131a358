// The demo's visit to the user center, once the helper button has opened it: the mine
// page with the account and its balances, the platform-coin ledger paged to its end, a
// gift pack claimed on the welfare tab, and a comment with an emoji posted on the
// strategy tab; it ends back on the mine page. Runs inside the demo's application.
#pragma once

namespace platform {
class UIDriver;
}
namespace sim {
class SimWorld;
}

namespace corv {

// True when every stop of the visit showed what it should.
bool playUserCenterVisit(sim::SimWorld& world, platform::UIDriver& driver);

}  // namespace corv
