#pragma once
/// The version box (dialog 100): the program's icon and "Tessora Version 0.6β", one OK button.

class QIcon;
class QWidget;

namespace tessora {

class IUserPrompts;

/// Shows the version box over `parent` through `prompts` and returns when it is closed.
void RunAboutBox(QWidget* parent, const QIcon& icon, IUserPrompts& prompts);

}  // namespace tessora
