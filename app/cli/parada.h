#pragma once
// SIGINT and SIGTERM ask a command to stop at its next safe point. A printer
// exchange in progress is not cut short: interrupted calls restart.
namespace tarvesk::cli {

void captura_parada();
bool parada_pedida();

}  // namespace tarvesk::cli
