#include "rules/RecordRules.h"

namespace az::rules {

void installRecordRules(data::DataModule &dm)
{
    // Every project open switches the owners' surname check on again.
    dm.state().surnameCheck = true;
    // Order matters: the parcel rules put the locked-parcel refusal first on
    // the owner and transfer tables, before their own hooks.
    installParcelRules(dm);
    installOwnerRules(dm);
    installPersonRules(dm);
    installShareRules(dm);
}

} // namespace az::rules
