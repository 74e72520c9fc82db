#pragma once
/// CHeaderEdit: a one-line header field (the header bar's Subject). It carries out the edit
/// commands sent to it (copy, cut, paste, select all, undo), which is how the one Paste command
/// of the main menu reaches whichever header field has the focus. A right click shows the
/// standard edit menu.
///
/// A header field is one line of the message file, so line breaks never stay in it: pasted or
/// typed line breaks become one blank each run.

#include <QLineEdit>

namespace tessora {

class CHeaderEdit : public QLineEdit {
    Q_OBJECT
  public:
    explicit CHeaderEdit(QWidget* parent = nullptr);

    /// Does the edit command `id` on the field (57634 copy, 57635 cut, 57637 paste, 57642
    /// select all, 57643 undo) and returns true; false for any other ID.
    virtual bool OnCommand(int id);

  private:
    void JoinLines();
};

}  // namespace tessora
