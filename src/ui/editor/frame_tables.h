#pragma once
/// The frame's tables as data: the prompt strings (status text and tool tip), the main menu,
/// the accelerators and the slots of the three tool bars. The frame builds its actions, menus
/// and bars from them; a new command gets its number in command_ids.h and its rows here.

#include <QKeySequence>
#include <QString>

#include <span>
#include <vector>

namespace tessora {

/// One main-menu entry. `text` null: a separator, or with id -1 the end of a sub-menu;
/// "*" followed by the title: a sub-menu start.
struct MenuItem {
    const char16_t* text;
    int id;
};

struct MenuDef {
    const char16_t* title;
    std::vector<MenuItem> items;
};

/// The main menu in order.
const std::vector<MenuDef>& Menus();

/// The keys of one command.
struct Accel {
    int id;
    std::vector<QKeySequence> keys;
};

/// The accelerator table.
const std::vector<Accel>& Accelerators();

/// The command IDs of the main, PGP and mail bars' buttons in order; 0 is a separator. The
/// controls after the last slot (selectors, label) are the frame's own.
std::span<const int> MainBarSlots();
std::span<const int> PGPBarSlots();
std::span<const int> MailBarSlots();

/// The prompt string of a command ("status text\ntool tip"), empty for a command without one.
QString CommandPrompt(int id);

}  // namespace tessora
