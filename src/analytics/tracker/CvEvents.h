#pragma once
// The typed records of the product events and the user information a login
// carries. Optional scalars are empty shared pointers when absent; an empty
// string counts as absent unless the field is required. Enumerated fields
// hold the plain int codes of CvEnums.h.
#include <cstdint>
#include <memory>
#include <string>

namespace corvel::tracking {

template <typename T>
using CvOptional = std::shared_ptr<T>;

template <typename T>
CvOptional<T> CvValue(T value) {
    return std::make_shared<T>(value);
}

struct CvEventClick {
    std::string aname;
    std::string name;  // required
    int clickType = 0;
    std::string title;
    std::string module;
    std::string position;
    CvOptional<int> tabIndex;
    std::string tabName;
    CvOptional<int> bannerIndex;
    std::string bannerName;
};

struct CvEventView {
    std::string aname;
    std::string name;  // required
    std::string title;
    std::string position;
};

struct CvEventCashier {
    std::string cashierName;  // required
    std::string cashierTitle;
    std::string subitem;
};

struct CvEventShare {
    std::string aname;
    std::string channel;
    std::string position;
    std::string sharedName;
    CvOptional<int> result;
};

struct CvEventTask {
    std::string aname;
    std::string name;  // required
    std::string reason;
    CvOptional<float> elapsed;
    CvOptional<int> result;  // only Success, Cancelled and Fail are written
};

struct CvEventFile {
    std::string aname;  // required
    std::string name;
    CvOptional<int> io;
    std::string ext;
    CvOptional<float> size;  // written only when above 0
    CvOptional<int> duration;
    CvOptional<float> fps;
    CvOptional<float> bps;
    CvOptional<int> width;
    CvOptional<int> height;
    CvOptional<int> depth;
    CvOptional<int> result;  // only Success, Cancelled and Fail are written
};

struct CvEventOrder {
    std::string orderId;
    std::string subitem;
    std::string sku;
    std::string suitId;           // required
    CvOptional<int> currency;     // required
    float originalAmount = 0;     // must be above 0
    std::string voucherId;
    float paidAmount = 0;         // must be above 0
    std::string cashierName;
    std::string cashierTitle;
    CvOptional<int> campaignCode;
    float curOriginalAmount = 0;  // written only when above 0
    float curPaidAmount = 0;      // written only when above 0
};

struct CvEventPayment {
    std::string orderId;  // required
    std::string subitem;
    std::string sku;
    CvOptional<int> currency;
    float originalAmount = 0;  // not below 0
    CvOptional<int> campaignCode;
    std::string voucherId;
    std::string usedVoucherId;
    float paidAmount = 0;  // not below 0
    std::string suitId;
    std::string cashierName;
    std::string cashierTitle;
    CvOptional<int> paidPlatform;
    CvOptional<int> result;  // required: Success or Fail
    CvOptional<int> iapType;
    float curOriginalAmount = 0;
    float curPaidAmount = 0;
};

struct CvEventUpdate {
    int operation = 0;
    CvOptional<int> result;
    CvOptional<float> elapsed;
};

struct CvEventAppOpenNotification {
    std::string msgTitle;  // required
    std::string msgContent;
    std::string linkUrl;
    std::string planId;  // required
    std::string audienceId;
    std::string planStrategyId;
    std::string planType;  // required
    std::string strategyUnitId;
};

// Times are seconds; a negative value means absent.
struct CvUserInfo {
    std::string userId;
    std::string userName;
    int userType = 0;
    std::string nickname;
    std::string portrait;
    std::string mobilePhone;
    std::string email;
    std::string weixin;
    std::string qq;
    std::string did;
    int64_t created = -1;
    int64_t lastLogin = -1;
    std::string lastIp;
    int vipLevel = 0;
    int64_t vipEndDate = -1;
};

}  // namespace corvel::tracking
