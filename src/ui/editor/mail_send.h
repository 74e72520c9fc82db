#pragma once
/// Send: the message of the document handed to the current mailer.

namespace tessora {

class CTessoraDoc;

/// Writes the message into the file the mailer gave (or, for a new message and with the flag
/// t, a new temporary file "tsr<hex>.TMP") and hands it to the current mailer. Characters
/// Shift_JIS cannot hold are asked about before anything is written. On success the message
/// counts as not modified and the caller ends the editor. On any failure the user is told why
/// (through the document's prompts) and the message stays as it is, still modified; false
/// then, also when the user cancels.
bool SendMail(CTessoraDoc& doc);

}  // namespace tessora
