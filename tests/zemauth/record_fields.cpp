// Field-by-field comparison of notification records.
#include "zemauth/record_fields.h"

namespace zemauth {

bool operator==(const NextVerify& a, const NextVerify& b) {
  return a.strategy == b.strategy && a.select_title == b.select_title && a.prompt_title == b.prompt_title &&
         a.prompt_content == b.prompt_content && a.data_type == b.data_type && a.data == b.data &&
         a.box_high == b.box_high && a.box_length == b.box_length;
}

bool operator==(const ThirdPartyInfo& a, const ThirdPartyInfo& b) {
  return a.third_uid == b.third_uid && a.third_nickname == b.third_nickname && a.third_img == b.third_img &&
         a.third_gen == b.third_gen && a.third_unionid == b.third_unionid && a.openid_vquid == b.openid_vquid &&
         a.reserve1 == b.reserve1 && a.reserve2 == b.reserve2 && a.reserve3 == b.reserve3;
}

bool operator==(const VQUserInfo& a, const VQUserInfo& b) {
  return a.imgpath == b.imgpath && a.vqid == b.vqid && a.nick == b.nick && a.uid == b.uid &&
         a.passport == b.passport && a.ver == b.ver && a.handler == b.handler;
}

void PrintTo(const NextVerify& v, std::ostream* os) {
  *os << "{strategy " << v.strategy << ", select_title \"" << v.select_title << "\", prompt_title \""
      << v.prompt_title << "\", prompt_content \"" << v.prompt_content << "\", data_type " << v.data_type
      << ", data \"" << v.data << "\", box_high " << v.box_high << ", box_length " << v.box_length << "}";
}

void PrintTo(const ThirdPartyInfo& v, std::ostream* os) {
  *os << "{\"" << v.third_uid << "\", \"" << v.third_nickname << "\", \"" << v.third_img << "\", \""
      << v.third_gen << "\", \"" << v.third_unionid << "\", \"" << v.openid_vquid << "\", \"" << v.reserve1
      << "\", \"" << v.reserve2 << "\", \"" << v.reserve3 << "\"}";
}

void PrintTo(const VQUserInfo& v, std::ostream* os) {
  *os << "{imgpath \"" << v.imgpath << "\", vqid \"" << v.vqid << "\", nick \"" << v.nick << "\", uid \""
      << v.uid << "\", passport \"" << v.passport << "\", ver \"" << v.ver << "\", handler " << v.handler << "}";
}

}  // namespace zemauth

namespace zemauth_test {
namespace {

class FieldDiff {
public:
  template <class T>
  FieldDiff& field(const char* name, const T& actual, const T& expected) {
    if (!(actual == expected)) {
      m_failed = true;
      m_message << "\n  " << name << ": got " << ::testing::PrintToString(actual) << ", want "
                << ::testing::PrintToString(expected);
    }
    return *this;
  }
  ::testing::AssertionResult result() const {
    if (!m_failed) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "fields differ:" << m_message.str();
  }

private:
  bool m_failed = false;
  std::ostringstream m_message;
};

#define F(name) field(#name, actual.name, expected.name)

}  // namespace

using namespace zemauth;

::testing::AssertionResult sameFields(const LoginEvent& actual, const LoginEvent& expected) {
  return FieldDiff()
      .F(errcode).F(description).F(uid).F(vqid).F(passport).F(mobile_mask).F(email_mask).F(credit)
      .F(new_user).F(next_verify).F(thirdPartyInfo).F(userId).F(uiaction).F(context).F(url)
      .result();
}
::testing::AssertionResult sameFields(const SendSmsEvent& actual, const SendSmsEvent& expected) {
  return FieldDiff().F(errcode).F(description).F(next_verify).F(uiaction).F(context).result();
}
::testing::AssertionResult sameFields(const RefreshPicEvent& actual, const RefreshPicEvent& expected) {
  return FieldDiff().F(errcode).F(description).F(pic).F(uiaction).F(context).result();
}
::testing::AssertionResult sameFields(const VerifySmsCodeEvent& actual, const VerifySmsCodeEvent& expected) {
  return FieldDiff().F(errcode).F(description).F(uiaction).F(context).result();
}
::testing::AssertionResult sameFields(const RegisterEvent& actual, const RegisterEvent& expected) {
  return FieldDiff().F(errcode).F(description).F(uiaction).F(uid).F(vqid).F(passport).F(context).result();
}
::testing::AssertionResult sameFields(const AuthCheckRegEvent& actual, const AuthCheckRegEvent& expected) {
  return FieldDiff().F(errcode).F(description).F(uiaction).F(context).result();
}
::testing::AssertionResult sameFields(const QueryEvent& actual, const QueryEvent& expected) {
  return FieldDiff().F(errcode).F(errmsg).F(token).F(otp).F(appid).F(context).result();
}
::testing::AssertionResult sameFields(const AnonymousEvent& actual, const AnonymousEvent& expected) {
  return FieldDiff()
      .F(errcode).F(description).F(uid).F(vqid).F(passport).F(uiaction).F(password).F(context)
      .result();
}
::testing::AssertionResult sameFields(const TimeoutEvent& actual, const TimeoutEvent& expected) {
  return FieldDiff().F(context).F(description).F(detail).F(uiaction).F(timeout_op_cmd).result();
}
::testing::AssertionResult sameFields(const CreditRenewEvent& actual, const CreditRenewEvent& expected) {
  return FieldDiff().F(uid).F(vqid).F(passport).F(credit).result();
}
::testing::AssertionResult sameFields(const KickOffEvent& actual, const KickOffEvent& expected) {
  return FieldDiff().F(uid).F(type).F(richContext).F(text).F(title).result();
}
::testing::AssertionResult sameFields(const ThirdLoginAuthEvent& actual, const ThirdLoginAuthEvent& expected) {
  return FieldDiff().F(context).F(errCode).F(description).result();
}
::testing::AssertionResult sameFields(const PackThirdSessionLoginIdEvent& actual,
                                      const PackThirdSessionLoginIdEvent& expected) {
  return FieldDiff().F(context).F(errCode).F(description).F(uiaction).F(sessionId).F(sessionToken).result();
}
::testing::AssertionResult sameFields(const Exchange3rdTokenEvent& actual, const Exchange3rdTokenEvent& expected) {
  return FieldDiff()
      .F(context).F(uid).F(accesstoken).F(token_validtime).F(errcode).F(errmsg).F(reserve)
      .result();
}
::testing::AssertionResult sameFields(const QuickGetVQTicketEvent& actual, const QuickGetVQTicketEvent& expected) {
  return FieldDiff().F(uid).F(vqid).F(nick).F(ticket).F(context).result();
}
::testing::AssertionResult sameFields(const QuickGetVQListEvent& actual, const QuickGetVQListEvent& expected) {
  return FieldDiff().F(context).F(UerInfo).result();
}
::testing::AssertionResult sameFields(const CheckModPwdEvent& actual, const CheckModPwdEvent& expected) {
  return FieldDiff()
      .F(uiaction).F(errcode).F(description).F(mobile_mask).F(email_mask).F(url).F(is_login_mobile).F(context)
      .result();
}
::testing::AssertionResult sameFields(const ModPwdEvent& actual, const ModPwdEvent& expected) {
  return FieldDiff()
      .F(uiaction).F(errcode).F(description).F(mobile_mask).F(email_mask).F(uid).F(vqid).F(passport)
      .F(credit).F(context)
      .result();
}

#undef F

}  // namespace zemauth_test
