/*
 * Turns each typed event record into the property node that is sent for it. Most builders run
 * their required-field checks first, each raising CvException through CV_RAISE on the first
 * failure, and create the node only after that; UpdateProperties checks inside its switch instead.
 * Present fields are then written under fixed keys in a set order. The file-local setters hold the
 * shared rules of absence: empty strings, empty optionals and, for some amounts, values not above
 * zero are left out rather than written. Enumerated codes are written as the strings the CvEnums.h
 * converters return.
 */
#include "analytics/tracker/EventProperties.h"

#include "analytics/tracker/CvEnums.h"
#include "analytics/tracker/CvException.h"

namespace corvel::tracking {

using cv_analytics::PropertiesNode;

namespace {

// Absent (empty) strings are left out.
void SetText(PropertiesNode& properties, const std::string& key, const std::string& value) {
    if (!value.empty()) properties.SetString(key, value);
}

// Writes the int only when the optional holds one; a held 0 is still written, unlike the
// positive-only amounts.
void SetInt(PropertiesNode& properties, const std::string& key, const CvOptional<int>& value) {
    if (value) properties.SetNumber(key, *value);
}

// Widens the float to double for the node; an empty optional leaves the key out.
void SetNumber(PropertiesNode& properties, const std::string& key, const CvOptional<float>& value) {
    if (value) properties.SetNumber(key, static_cast<double>(*value));
}

void SetPositive(PropertiesNode& properties, const std::string& key, float value) {
    if (value > 0) properties.SetNumber(key, static_cast<double>(value));
}

// Task and file results are written for Success, Cancelled and Fail only.
void SetFinalResult(PropertiesNode& properties, const std::string& key, const CvOptional<int>& result) {
    // Accepts codes from 0 through Fail's code; a negative code or one past Fail leaves the key
    // out silently rather than raising.
    if (result && *result >= 0 && *result <= static_cast<int>(CvResult::Fail))
        properties.SetString(key, ResultToString(*result));
}

}  // namespace

PropertiesNode ClickProperties(const CvEventClick& event) {
    // A missing name is the only check; every other field is optional, and the click type is
    // written unconditionally as its converted string.
    if (event.name.empty()) CV_RAISE("cvEventClick.name is empty");
    const std::string clickType = ClickTypeToString(event.clickType);
    PropertiesNode properties;
    SetText(properties, "cv_aname", event.aname);
    properties.SetString("cv_name", event.name);
    properties.SetString("cv_click_type", clickType);
    SetText(properties, "cv_title", event.title);
    SetText(properties, "cv_module", event.module);
    SetText(properties, "cv_position", event.position);
    SetInt(properties, "cv_tab_index", event.tabIndex);
    SetText(properties, "cv_tab_name", event.tabName);
    SetInt(properties, "cv_banner_index", event.bannerIndex);
    SetText(properties, "cv_banner_name", event.bannerName);
    return properties;
}

PropertiesNode ViewProperties(const CvEventView& event) {
    if (event.name.empty()) CV_RAISE("cvEventView.name is empty");
    PropertiesNode properties;
    SetText(properties, "cv_aname", event.aname);
    properties.SetString("cv_name", event.name);
    SetText(properties, "cv_title", event.title);
    SetText(properties, "cv_position", event.position);
    return properties;
}

PropertiesNode CashierProperties(const CvEventCashier& event) {
    if (event.cashierName.empty()) CV_RAISE("cvEventCashier.cv_cashier_name is empty");
    PropertiesNode properties;
    properties.SetString("cv_cashier_name", event.cashierName);
    SetText(properties, "cv_cashier_title", event.cashierTitle);
    SetText(properties, "cv_subitem", event.subitem);
    return properties;
}

PropertiesNode ShareProperties(const CvEventShare& event) {
    PropertiesNode properties;
    SetText(properties, "cv_aname", event.aname);
    SetText(properties, "cv_channel", event.channel);
    SetText(properties, "cv_position", event.position);
    SetText(properties, "cv_shared_name", event.sharedName);
    // Unlike tasks and files, any result code present is converted and written, with no range
    // check.
    if (event.result) properties.SetString("cv_result", ResultToString(*event.result));
    return properties;
}

PropertiesNode TaskProperties(const CvEventTask& event) {
    // The task name goes out under cv_task_name, not cv_name as for clicks and views.
    if (event.name.empty()) CV_RAISE("cvEventTask.name is empty");
    PropertiesNode properties;
    SetText(properties, "cv_aname", event.aname);
    properties.SetString("cv_task_name", event.name);
    SetText(properties, "cv_reason", event.reason);
    SetNumber(properties, "cv_task_elapsed", event.elapsed);
    SetFinalResult(properties, "cv_task_result", event.result);
    return properties;
}

PropertiesNode FileProperties(const CvEventFile& event) {
    // Files require aname rather than name; name is optional here.
    if (event.aname.empty()) CV_RAISE("cvEventFile.aname is empty");
    PropertiesNode properties;
    properties.SetString("cv_aname", event.aname);
    SetText(properties, "cv_name", event.name);
    if (event.io) properties.SetString("cv_io", IoTypeToString(*event.io));
    SetText(properties, "cv_ext", event.ext);
    // Size needs two conditions: the optional must hold a value and that value must be above 0, so
    // a held 0 is dropped.
    if (event.size) SetPositive(properties, "cv_size", *event.size);
    SetInt(properties, "cv_duration", event.duration);
    SetNumber(properties, "cv_fps", event.fps);
    SetNumber(properties, "cv_bps", event.bps);
    SetInt(properties, "cv_width", event.width);
    SetInt(properties, "cv_height", event.height);
    SetInt(properties, "cv_depth", event.depth);
    SetFinalResult(properties, "cv_result", event.result);
    return properties;
}

PropertiesNode OrderProperties(const CvEventOrder& event) {
    // Three checks in order, and the first failing one decides the message. Both amounts must be
    // strictly above 0: an originalAmount of 0 raises even when paidAmount is 12.5.
    if (event.suitId.empty()) CV_RAISE("cvEventOrder.cvSuitId is empty");
    if (!event.currency) CV_RAISE("cvEventOrder.cvCurrency is nullptr");
    if (event.originalAmount <= 0 || event.paidAmount <= 0) CV_RAISE("cvEventOrder.originalAmount is less than zero");
    PropertiesNode properties;
    SetText(properties, "cv_order_id", event.orderId);
    SetText(properties, "cv_subitem", event.subitem);
    SetText(properties, "cv_sku", event.sku);
    properties.SetString("cv_suit_id", event.suitId);
    // currency is present here, since the check above raised otherwise.
    properties.SetString("cv_currency", CurrencyToString(*event.currency));
    properties.SetNumber("cv_original_amount", static_cast<double>(event.originalAmount));
    SetText(properties, "cv_voucher_id", event.voucherId);
    properties.SetNumber("cv_paid_amount", static_cast<double>(event.paidAmount));
    SetText(properties, "cv_cashier_name", event.cashierName);
    SetText(properties, "cv_cashier_title", event.cashierTitle);
    SetInt(properties, "cv_campaign_code", event.campaignCode);
    // The converted-currency amounts stay optional: 0, their default, leaves both keys out.
    SetPositive(properties, "cv_cur_original_amount", event.curOriginalAmount);
    SetPositive(properties, "cv_cur_paid_amount", event.curPaidAmount);
    return properties;
}

PropertiesNode PaymentProperties(const CvEventPayment& event) {
    if (event.orderId.empty()) CV_RAISE("cvEventPayment.cvOrderId is empty");
    // Payments accept amounts of 0, unlike orders; only a negative value raises, with the value in
    // the message, e.g. -3 gives "paidAmount = -3.000000 is invalid".
    if (event.paidAmount < 0) CV_RAISE("paidAmount = " + std::to_string(event.paidAmount) + " is invalid");
    if (event.originalAmount < 0) CV_RAISE("originalAmount = " + std::to_string(event.originalAmount) + " is invalid");
    // Only Success and Fail count as a final payment result; Cancelled or an empty result raises.
    const bool finalResult =
        event.result && (*event.result == static_cast<int>(CvResult::Success) ||
                         *event.result == static_cast<int>(CvResult::Fail));
    if (!finalResult) CV_RAISE("cvEventPayment.result is invalid");
    PropertiesNode properties;
    properties.SetString("cv_order_id", event.orderId);
    SetText(properties, "cv_subitem", event.subitem);
    SetText(properties, "cv_sku", event.sku);
    if (event.currency) properties.SetString("cv_currency", CurrencyToString(*event.currency));
    // Both amounts are written unconditionally, even when 0.
    properties.SetNumber("cv_original_amount", static_cast<double>(event.originalAmount));
    SetInt(properties, "cv_campaign_code", event.campaignCode);
    SetText(properties, "cv_voucher_id", event.voucherId);
    SetText(properties, "cv_used_voucher_id", event.usedVoucherId);
    properties.SetNumber("cv_paid_amount", static_cast<double>(event.paidAmount));
    SetText(properties, "cv_suit_id", event.suitId);
    SetText(properties, "cv_cashier_name", event.cashierName);
    SetText(properties, "cv_cashier_title", event.cashierTitle);
    if (event.paidPlatform) properties.SetString("cv_paid_platform", PaidPlatformToString(*event.paidPlatform));
    // Dereferenced without a check because the finalResult test above raised for an empty result.
    properties.SetString("cv_result", ResultToString(*event.result));
    if (event.iapType) properties.SetString("cv_iap_type", IapTypeToString(*event.iapType));
    SetPositive(properties, "cv_cur_original_amount", event.curOriginalAmount);
    SetPositive(properties, "cv_cur_paid_amount", event.curPaidAmount);
    return properties;
}

PropertiesNode UpdateProperties(const CvEventUpdate& event) {
    // Both strings are converted before the switch; an absent result becomes the empty string.
    const std::string operation = UpdateOpToString(event.operation);
    const std::string result = event.result ? UpdateResultToString(*event.result) : std::string();
    PropertiesNode properties;
    properties.SetString("cv_update_op", operation);
    // A code that matches no case falls through the switch with only cv_update_op written.
    switch (static_cast<CvUpdateOp>(event.operation)) {
        case CvUpdateOp::UpdateCheck:
            // A check writes its result even when the result is absent, as an empty string,
            // without raising.
            properties.SetString("cv_update_result", result);
            break;
        case CvUpdateOp::DownloadStart:
        case CvUpdateOp::UpgrateStart:
            break;
        // End operations require both a result and an elapsed time; these checks run after
        // cv_update_op is already set.
        case CvUpdateOp::DownloadEnd:
        case CvUpdateOp::UpgrateEnd:
            if (result.empty()) CV_RAISE("Unknown updateResultInfo info");
            properties.SetString("cv_update_result", result);
            // Only the upgrade end marks the event as a first-time event.
            if (event.operation == static_cast<int>(CvUpdateOp::UpgrateEnd)) properties.SetBool("$is_first_time", true);
            if (!event.elapsed) CV_RAISE("invalid elapsed info");
            properties.SetNumber("cv_elapsed", static_cast<double>(*event.elapsed));
            break;
    }
    return properties;
}

PropertiesNode AppOpenNotificationProperties(const CvEventAppOpenNotification* event) {
    // The record comes by pointer, so null is checked first; planId, planType and msgTitle are
    // then required in that order.
    if (event == nullptr) CV_RAISE("&appOpenNotification is nullptr");
    if (event->planId.empty()) CV_RAISE("planID is emptry");
    if (event->planType.empty()) CV_RAISE("planType is emptry");
    if (event->msgTitle.empty()) CV_RAISE("msgTitle is emptry");
    PropertiesNode properties;
    properties.SetString("$sf_msg_title", event->msgTitle);
    SetText(properties, "$sf_msg_content", event->msgContent);
    SetText(properties, "$sf_link_url", event->linkUrl);
    properties.SetString("$sf_plan_id", event->planId);
    SetText(properties, "$sf_audience_id", event->audienceId);
    SetText(properties, "$sf_plan_strategy_id", event->planStrategyId);
    properties.SetString("$sf_plan_type", event->planType);
    SetText(properties, "$sf_strategy_unit_id", event->strategyUnitId);
    return properties;
}

}  // namespace corvel::tracking
