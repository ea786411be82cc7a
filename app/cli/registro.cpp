#include "cli/registro.h"

#include <cstdlib>
#include <ctime>
#include <fstream>

#include "printing/traza_biblioteca.h"

namespace tarvesk::cli {

struct Registro::Destino {
    Registro* r;
    int prioridad;
    std::FILE* original;
    std::string pendiente;
};

namespace {

ssize_t escribe(void* cookie, const char* datos, size_t n) {
    auto* d = static_cast<Registro::Destino*>(cookie);
    d->pendiente.append(datos, n);
    for (auto k = d->pendiente.find('\n'); k != std::string::npos; k = d->pendiente.find('\n')) {
        d->r->linea(d->prioridad, d->original, d->pendiente.substr(0, k));
        d->pendiente.erase(0, k + 1);
    }
    return static_cast<ssize_t>(n);
}

int cierra(void* cookie) {
    auto* d = static_cast<Registro::Destino*>(cookie);
    if (!d->pendiente.empty()) d->r->linea(d->prioridad, d->original, d->pendiente);
    d->pendiente.clear();
    return 0;
}

}  // namespace

Registro::Registro(std::filesystem::path archivo, Reloj& reloj, std::uintmax_t tope)
    : archivo_(std::move(archivo)), reloj_(reloj), tope_(tope) {
    const char* j = std::getenv("JOURNAL_STREAM");
    diario_ = j && *j;
}

Registro::~Registro() {
    for (std::FILE* f : flujos_) std::fclose(f);
}

std::FILE* Registro::flujo(int prioridad, std::FILE* original) {
    destinos_.push_back(std::make_unique<Destino>(Destino{this, prioridad, original, {}}));
    cookie_io_functions_t funciones{nullptr, &escribe, nullptr, &cierra};
    std::FILE* f = fopencookie(destinos_.back().get(), "w", funciones);
    if (!f) return original;
    std::setvbuf(f, nullptr, _IOLBF, 0);
    flujos_.push_back(f);
    return f;
}

void Registro::linea(int prioridad, std::FILE* original, const std::string& texto) {
    if (diario_)
        std::fprintf(original, "<%d>%s\n", prioridad, texto.c_str());
    else
        std::fprintf(original, "%s\n", texto.c_str());
    std::fflush(original);

    rota_si_crecio(archivo_, tope_);
    std::time_t t = std::chrono::system_clock::to_time_t(reloj_.ahora());
    std::tm local{};
    localtime_r(&t, &local);
    char cuando[32];
    std::strftime(cuando, sizeof cuando, "%Y-%m-%d %H:%M:%S", &local);
    const char* nivel = prioridad <= error ? " ERROR" : prioridad == advertencia ? " AVISO" : "";
    std::ofstream(archivo_, std::ios::app) << cuando << nivel << " " << texto << "\n";
}

}  // namespace tarvesk::cli
