#pragma once
// What a person is told of a procedure beside the description's own label: a label in words
// for those the description labels by their programme name, in the six languages of the
// description (en, de, fr, es, it, nl), and whether running it changes the device (a front asks
// before it starts one that does). Constant data; documents.cpp reads it.
#include <array>
#include <string_view>

namespace ddhost {

struct ProcedureWords {
  std::string_view method;
  bool changes_device;
  std::array<std::string_view, 6> label;  // en, de, fr, es, it, nl; empty: the description's
};

inline constexpr ProcedureWords kProcedureWords[] = {
    {.method = "ReadTableFromDevice_StdLin",
     .changes_device = false,
     .label = {"Read the tank table from the device", "Tanktabelle aus dem Gerät lesen", "Lire la table de cuve de l'appareil",
               "Leer la tabla del tanque del equipo", "Leggere la tabella del serbatoio dal dispositivo",
               "Tanktabel uit het apparaat lezen"}},
    {.method = "WriteTableToDevice_StdLin",
     .changes_device = true,
     .label = {"Write the tank table to the device", "Tanktabelle in das Gerät schreiben", "Écrire la table de cuve dans l'appareil",
               "Escribir la tabla del tanque en el equipo", "Scrivere la tabella del serbatoio nel dispositivo",
               "Tanktabel naar het apparaat schrijven"}},
    {.method = "m_CopyLocalToDevice_CustomerUnit",
     .changes_device = false,
     .label = {"Take the table's unit as the customer unit", "Tabelleneinheit als Kundeneinheit übernehmen",
               "Reprendre l'unité de la table comme unité client", "Tomar la unidad de la tabla como unidad del cliente",
               "Adottare l'unità della tabella come unità cliente", "Tabeleenheid als klanteenheid overnemen"}},
    {.method = "m_CustomerUnit_CopyLocalToDevice",
     .changes_device = false,
     .label = {"Take the customer unit as the table's unit", "Kundeneinheit als Tabelleneinheit übernehmen",
               "Reprendre l'unité client comme unité de la table", "Tomar la unidad del cliente como unidad de la tabla",
               "Adottare l'unità cliente come unità della tabella", "Klanteenheid als tabeleenheid overnemen"}},
    {.method = "m_TriggerTableModified_StdLin", .changes_device = false, .label = {}},
};

}  // namespace ddhost
