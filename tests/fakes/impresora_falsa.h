#pragma once
// A stand-in printer for one test: its journal and memory in a fresh
// folder, named through the environment variables the stand-in reads.
//   ImpresoraFalsa pnp(ImpresoraFalsa::pnp);
//   pnp.pon("rif", "J-31234567-8");
//   ... run the code under test ...
//   EXPECT_EQ(pnp.llamadas()[0], "PFSerial()=ER");
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "diario.h"

namespace tarvesk::prueba {

class ImpresoraFalsa {
  public:
    struct Variables {
        const char* diario;
        const char* estado;
    };
    static constexpr Variables pnp{"TARVESK_PNP_DIARIO", "TARVESK_PNP_ESTADO"};
    static constexpr Variables factory{"TARVESK_TF_DIARIO", "TARVESK_TF_ESTADO"};

    explicit ImpresoraFalsa(Variables v) : v_(v) {
        static int n = 0;
        carpeta_ = std::filesystem::temp_directory_path() /
                   ("tarvesk-falsa-" + std::to_string(getpid()) + "-" + std::to_string(++n));
        std::filesystem::remove_all(carpeta_);
        std::filesystem::create_directories(carpeta_);
        setenv(v_.diario, diario().c_str(), 1);
        setenv(v_.estado, memoria().c_str(), 1);
    }
    ~ImpresoraFalsa() {
        unsetenv(v_.diario);
        unsetenv(v_.estado);
        std::error_code ec;
        std::filesystem::remove_all(carpeta_, ec);
    }
    ImpresoraFalsa(const ImpresoraFalsa&) = delete;
    ImpresoraFalsa& operator=(const ImpresoraFalsa&) = delete;

    const std::filesystem::path& carpeta() const { return carpeta_; }
    std::filesystem::path diario() const { return carpeta_ / "diario.jsonl"; }
    std::filesystem::path memoria() const { return carpeta_ / "memoria.txt"; }

    // Sets one key of the printer's memory (see the stand-ins' sources).
    void pon(const std::string& clave, const std::string& valor) {
        auto m = lee();
        m[clave] = valor;
        std::ofstream out(memoria(), std::ios::trunc);
        for (const auto& [k, v] : m) out << k << '=' << v << '\n';
    }
    std::string valor(const std::string& clave) const {
        auto m = lee();
        auto i = m.find(clave);
        return i == m.end() ? "" : i->second;
    }
    std::vector<Llamada> diario_completo() const { return lee_diario(diario()); }
    std::vector<std::string> llamadas() const { return resumenes(diario()); }
    void olvida_diario() const { std::filesystem::remove(diario()); }

  private:
    std::map<std::string, std::string> lee() const {
        std::map<std::string, std::string> m;
        std::ifstream in(memoria());
        for (std::string l; std::getline(in, l);)
            if (auto i = l.find('='); i != std::string::npos) m[l.substr(0, i)] = l.substr(i + 1);
        return m;
    }
    Variables v_;
    std::filesystem::path carpeta_;
};

}  // namespace tarvesk::prueba
