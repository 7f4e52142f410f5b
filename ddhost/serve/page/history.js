// The History tab: the connected device's changes on record, as `ddhost history --json` lists
// them (GET /api/history). Loaded before app.js, whose api() and t() it uses once the tab opens.
"use strict";
const HISTORY_WORDS = {
  en: { history: "History", historyTitle: "Changes on record", historyEmpty: "No change of this device is on record.",
        when: "When (UTC)", change: "Change", before: "Before", asked: "Asked", outcome: "Outcome", by: "By", unknown: "outcome unknown" },
  de: { history: "Verlauf der Änderungen", historyTitle: "Aufgezeichnete Änderungen", historyEmpty: "Zu diesem Gerät ist keine Änderung aufgezeichnet.",
        when: "Zeit (UTC)", change: "Änderung", before: "Vorher", asked: "Verlangt", outcome: "Ergebnis", by: "Von", unknown: "Ergebnis unbekannt" },
  fr: { history: "Historique", historyTitle: "Modifications enregistrées", historyEmpty: "Aucune modification de cet appareil n'est enregistrée.",
        when: "Quand (UTC)", change: "Modification", before: "Avant", asked: "Demandé", outcome: "Résultat", by: "Par", unknown: "résultat inconnu" },
  es: { history: "Historial", historyTitle: "Cambios registrados", historyEmpty: "No hay cambios registrados de este equipo.",
        when: "Cuándo (UTC)", change: "Cambio", before: "Antes", asked: "Pedido", outcome: "Resultado", by: "Por", unknown: "resultado desconocido" },
  it: { history: "Cronologia", historyTitle: "Modifiche registrate", historyEmpty: "Nessuna modifica registrata per questo dispositivo.",
        when: "Quando (UTC)", change: "Modifica", before: "Prima", asked: "Richiesto", outcome: "Esito", by: "Da", unknown: "esito sconosciuto" },
  nl: { history: "Geschiedenis", historyTitle: "Vastgelegde wijzigingen", historyEmpty: "Van dit apparaat is geen wijziging vastgelegd.",
        when: "Wanneer (UTC)", change: "Wijziging", before: "Voor", asked: "Gevraagd", outcome: "Resultaat", by: "Door", unknown: "resultaat onbekend" },
};
for (const [language, words] of Object.entries(HISTORY_WORDS)) Object.assign(WORDS[language] || (WORDS[language] = {}), words);

// A recorded value: an access code by its level, a typed value by its value, "?" when not known.
function historyValue(v) {
  if (v === null || v === undefined) return "?";
  if (typeof v === "object" && "access" in v) return String(v.access);
  if (typeof v === "object" && "value" in v) return String(v.value);
  return JSON.stringify(v);
}

async function loadHistory() {
  const body = document.querySelector("#history-table tbody");
  const empty = document.getElementById("history-empty");
  try {
    const doc = await api("/api/history");
    body.replaceChildren();
    for (const c of doc.changes.slice().reverse()) {
      const row = document.createElement("tr");
      const outcome = c.outcome === "unknown" ? t("unknown")
        : c.outcome + (c.now !== undefined && c.now !== null ? " (" + historyValue(c.now) + ")" : "") + (c.failure ? ": " + c.failure : "");
      const cells = [c.time.replace("T", " ").slice(0, 19), c.kind + ": " + c.variable, historyValue(c.before), historyValue(c.asked), outcome,
        c.user + (c.client ? " (" + c.client + ")" : "")];
      for (const text of cells) {
        const td = document.createElement("td");
        td.textContent = text;
        row.append(td);
      }
      if (c.outcome !== "ok") row.className = "history-" + c.outcome;
      body.append(row);
    }
    empty.hidden = doc.changes.length > 0;
    document.getElementById("history-table").hidden = doc.changes.length === 0;
  } catch (e) {
    notice(e.message);
  }
}
document.querySelector('#tabs button[data-tab="history"]').addEventListener("click", loadHistory);
