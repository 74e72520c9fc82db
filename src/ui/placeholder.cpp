// The UI library starts empty; windows are added under src/ui/.
namespace tessora::ui {
int UiPlaceholder() { return 0; }
}  // namespace tessora::ui
