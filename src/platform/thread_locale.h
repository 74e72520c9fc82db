#pragma once
/// The environment's locale (LANG, LC_ALL, LC_*) for the calling thread alone, while the object
/// lives: what the program's locale will be once the toolkit has set it for the process, for
/// work a second thread does before that (file names and the system's reasons then read as
/// they will afterwards).

namespace tessora {

class CEnvironmentLocale {
  public:
    CEnvironmentLocale();
    ~CEnvironmentLocale();
    CEnvironmentLocale(const CEnvironmentLocale&) = delete;
    CEnvironmentLocale& operator=(const CEnvironmentLocale&) = delete;

  private:
    void* m_pLocale = nullptr;  // the thread's own locale; null when none was made
    void* m_pBefore = nullptr;  // the thread's locale before
};

}  // namespace tessora
