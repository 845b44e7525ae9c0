#include "platform/printing.h"

namespace qinghe {
namespace {

// Without a display there is no printer to ask for; nothing happens, as after a cancel.
class NoPrinting final : public Printing {
  public:
    PrintOutcome print(const PrintPage&, const QString&) override {
        return PrintOutcome::cancelled;
    }
};

NoPrinting none;
Printing* installed = &none;

}  // namespace

PrintOutcome Printing::print_documents(const QList<DocumentJob>&, DocumentPaper) {
    return PrintOutcome::cancelled;
}

Printing& printing() {
    return *installed;
}

Printing* install_printing(Printing* p) {
    Printing* old = installed == &none ? nullptr : installed;
    installed = p ? p : &none;
    return old;
}

}  // namespace qinghe
