// Stands in for a general mailer: takes the message file from its last argument, records it
// and exits unless told to stay (see fake_common.h for the options).
#include "fake_common.h"

int main(int argc, char** argv) {
    fake::CFake fake("mailer", argc, argv);
    fake.Record(argc > 1 ? fake.Args().back() : std::string());
    fake.Run(nullptr, 0, 0, false);
}
