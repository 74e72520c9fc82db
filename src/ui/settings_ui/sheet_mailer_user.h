#pragma once
/// ISheetMailerUser: a settings page that edits fields of the mailer page's working adapter
/// (the address-book and signature pages). The settings sheet hands it the working adapter
/// before the page is built and again each time the user chooses another mailer.

namespace tessora {

class CMailer;

class ISheetMailerUser {
  public:
    virtual ~ISheetMailerUser() = default;
    /// The adapter the page edits from now on; it belongs to the mailer page and lives as long
    /// as the sheet. Never null.
    virtual void SetMailer(CMailer* mailer) = 0;
};

}  // namespace tessora
