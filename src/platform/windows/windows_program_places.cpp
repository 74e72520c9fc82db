#include "platform/program_places.h"

namespace tessora {
namespace {

// Every program runs on Windows itself.
class CWindowsProgramPlaces : public IProgramPlaces {
  public:
    bool PlaceFor(std::string_view, std::string_view, ProgramPlace*) override { return false; }
};

}  // namespace

std::unique_ptr<IProgramPlaces> CreateProgramPlaces() {
    return std::make_unique<CWindowsProgramPlaces>();
}

}  // namespace tessora
