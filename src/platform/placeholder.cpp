namespace tessora::platform {
int PlatformPlaceholder() {
    return 0;
}
}  // namespace tessora::platform
