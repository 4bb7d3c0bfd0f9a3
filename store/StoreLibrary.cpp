// The store library: VelmStore, its records, persistence and operations, and the library on
// disk with its services. This file only anchors the library target.
namespace tivorel::store {
int libraryAnchor = 0;
}
