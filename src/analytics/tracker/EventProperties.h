#pragma once
// The property sets of the product events: each builder checks the record's
// required fields (raising CvException before anything is built) and maps
// its present fields to their fixed keys. The common keys ("$is_first_time",
// the caller's context) are the tracker's business.
#include "analytics/sdk/PropertiesNode.h"
#include "analytics/tracker/CvEvents.h"

namespace corvel::tracking {

cv_analytics::PropertiesNode ClickProperties(const CvEventClick& event);
cv_analytics::PropertiesNode ViewProperties(const CvEventView& event);
cv_analytics::PropertiesNode CashierProperties(const CvEventCashier& event);
cv_analytics::PropertiesNode ShareProperties(const CvEventShare& event);
cv_analytics::PropertiesNode TaskProperties(const CvEventTask& event);
cv_analytics::PropertiesNode FileProperties(const CvEventFile& event);
cv_analytics::PropertiesNode OrderProperties(const CvEventOrder& event);
// A payment without currency or paid platform leaves that key out.
cv_analytics::PropertiesNode PaymentProperties(const CvEventPayment& event);
cv_analytics::PropertiesNode UpdateProperties(const CvEventUpdate& event);
cv_analytics::PropertiesNode AppOpenNotificationProperties(const CvEventAppOpenNotification* event);

}  // namespace corvel::tracking
