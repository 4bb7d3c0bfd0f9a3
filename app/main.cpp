#include "app/TivorelApp.h"

int main(int argc, char** argv)
{
    return tivorel::TivorelApp::run(argc, argv);
}
