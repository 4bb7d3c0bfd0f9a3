// The resource library needs one translation unit of its own; the data is in the generated .qrc.
namespace tivorel::resources {
int anchor = 0;
}
