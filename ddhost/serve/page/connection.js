// The Connection tab: which device the server serves, a scan of a link's addresses, a switch to
// another device without restarting the server, and the connections last made (GET
// /api/connection, POST /api/scan, POST /api/connect). Loaded before app.js, whose api(), t(),
// el() and refresh() it uses once the page runs.
"use strict";
const CONNECTION_WORDS = {
  en: { deviceType: "device type", deviceId: "device id", connection: "Connection", connectionTitle: "Device and link", servedNow: "Served now:", linkKind: "Link",
        kindSim: "Simulated transmitter", kindHartIp: "HART-IP gateway or device", kindSerial: "Serial modem",
        linkUrl: "Link URL", pollingAddress: "Polling address", byTag: "or tag", scan: "Scan", connect: "Connect",
        scanning: "Scanning…", connecting: "Connecting…", found: "Devices found", noneFound: "No device answered.",
        deviceAt: "Device", notDescribed: "not described here", recentTitle: "Recent connections", noRecent: "None yet.",
        switchTitle: "Switch the device?", dropsPending: "pending changes are dropped",
        connectedTo: "Connected to" },
  de: { deviceType: "Gerätetyp", deviceId: "Geräte-ID", connection: "Verbindung", connectionTitle: "Gerät und Verbindung", servedNow: "Jetzt verbunden:", linkKind: "Verbindung",
        kindSim: "Simulierter Messumformer", kindHartIp: "HART-IP-Gateway oder -Gerät", kindSerial: "Serielles Modem",
        linkUrl: "Verbindungs-URL", pollingAddress: "Polling-Adresse", byTag: "oder Messstellenname", scan: "Suchen", connect: "Verbinden",
        scanning: "Suche läuft…", connecting: "Verbindung wird aufgebaut…", found: "Gefundene Geräte", noneFound: "Kein Gerät hat geantwortet.",
        deviceAt: "Gerät", notDescribed: "hier nicht beschrieben", recentTitle: "Letzte Verbindungen", noRecent: "Noch keine.",
        switchTitle: "Gerät wechseln?", dropsPending: "vorgemerkte Änderungen werden verworfen",
        connectedTo: "Verbunden mit" },
  fr: { deviceType: "type d'appareil", deviceId: "identifiant", connection: "Connexion", connectionTitle: "Appareil et liaison", servedNow: "Connecté :", linkKind: "Liaison",
        kindSim: "Transmetteur simulé", kindHartIp: "Passerelle ou appareil HART-IP", kindSerial: "Modem série",
        linkUrl: "URL de la liaison", pollingAddress: "Adresse d'interrogation", byTag: "ou repère", scan: "Rechercher", connect: "Connecter",
        scanning: "Recherche…", connecting: "Connexion…", found: "Appareils trouvés", noneFound: "Aucun appareil n'a répondu.",
        deviceAt: "Appareil", notDescribed: "non décrit ici", recentTitle: "Connexions récentes", noRecent: "Aucune pour l'instant.",
        switchTitle: "Changer d'appareil ?", dropsPending: "modifications en attente abandonnées",
        connectedTo: "Connecté à" },
  es: { deviceType: "tipo de equipo", deviceId: "id. de equipo", connection: "Conexión", connectionTitle: "Equipo y enlace", servedNow: "Conectado ahora:", linkKind: "Enlace",
        kindSim: "Transmisor simulado", kindHartIp: "Pasarela o equipo HART-IP", kindSerial: "Módem serie",
        linkUrl: "URL del enlace", pollingAddress: "Dirección de sondeo", byTag: "o etiqueta", scan: "Buscar", connect: "Conectar",
        scanning: "Buscando…", connecting: "Conectando…", found: "Equipos encontrados", noneFound: "Ningún equipo respondió.",
        deviceAt: "Equipo", notDescribed: "no descrito aquí", recentTitle: "Conexiones recientes", noRecent: "Ninguna todavía.",
        switchTitle: "¿Cambiar de equipo?", dropsPending: "cambios pendientes descartados",
        connectedTo: "Conectado a" },
  it: { deviceType: "tipo di dispositivo", deviceId: "id dispositivo", connection: "Connessione", connectionTitle: "Dispositivo e collegamento", servedNow: "Collegato ora:", linkKind: "Collegamento",
        kindSim: "Trasmettitore simulato", kindHartIp: "Gateway o dispositivo HART-IP", kindSerial: "Modem seriale",
        linkUrl: "URL del collegamento", pollingAddress: "Indirizzo di polling", byTag: "o tag", scan: "Cerca", connect: "Collega",
        scanning: "Ricerca…", connecting: "Collegamento…", found: "Dispositivi trovati", noneFound: "Nessun dispositivo ha risposto.",
        deviceAt: "Dispositivo", notDescribed: "non descritto qui", recentTitle: "Connessioni recenti", noRecent: "Nessuna finora.",
        switchTitle: "Cambiare dispositivo?", dropsPending: "modifiche in sospeso scartate",
        connectedTo: "Collegato a" },
  nl: { deviceType: "apparaattype", deviceId: "apparaat-id", connection: "Verbinding", connectionTitle: "Apparaat en verbinding", servedNow: "Nu verbonden:", linkKind: "Verbinding",
        kindSim: "Gesimuleerde transmitter", kindHartIp: "HART-IP-gateway of -apparaat", kindSerial: "Serieel modem",
        linkUrl: "Verbindings-URL", pollingAddress: "Pollingadres", byTag: "of tag", scan: "Zoeken", connect: "Verbinden",
        scanning: "Zoeken…", connecting: "Verbinden…", found: "Gevonden apparaten", noneFound: "Geen apparaat antwoordde.",
        deviceAt: "Apparaat", notDescribed: "hier niet beschreven", recentTitle: "Recente verbindingen", noRecent: "Nog geen.",
        switchTitle: "Ander apparaat kiezen?", dropsPending: "wijzigingen in behandeling vervallen",
        connectedTo: "Verbonden met" },
};
for (const [language, words] of Object.entries(CONNECTION_WORDS)) Object.assign(WORDS[language] || (WORDS[language] = {}), words);

const LINK_TEMPLATES = { sim: "sim:", "hart-ip": "hart-ip://", serial: "serial:/dev/ttyUSB0" };

function connectionText(c) {
  return c.link + (c.tag ? " (" + c.tag + ")" : c.address !== undefined ? " @" + c.address : "");
}

async function loadConnection() {
  try {
    const doc = await api("/api/connection");
    document.getElementById("connection-now").textContent = connectionText(doc.current) + (doc.where ? " — " + doc.where : "");
    // The form starts from the link served, until the user types another.
    const url = document.getElementById("link-url");
    if (!url.dataset.typed) {
      url.value = doc.current.link;
      const kind = Object.keys(LINK_TEMPLATES).find((k) => doc.current.link.startsWith(LINK_TEMPLATES[k].split("/")[0]));
      if (kind) document.getElementById("link-kind").value = kind;
    }
    const list = document.getElementById("recent-list");
    list.replaceChildren();
    for (const c of doc.recent) {
      const b = el("button", { type: "button", class: "recent-connect" }, connectionText(c));
      b.addEventListener("click", () => connectTo(c));
      list.append(el("li", {}, b));
    }
    document.getElementById("recent-empty").hidden = doc.recent.length > 0;
    if (doc.recentTrouble) notice(doc.recentTrouble);
  } catch (e) {
    notice(e.message);
  }
}

// What the form asks for: a link, and an address or a tag in place of the link's address.
function formConnection() {
  const c = { link: document.getElementById("link-url").value.trim() };
  const address = document.getElementById("link-address").value.trim();
  const tag = document.getElementById("link-tag").value.trim();
  if (tag) c.tag = tag;
  else if (address !== "") c.address = Number(address);
  return c;
}

async function scanLink() {
  const result = document.getElementById("scan-result");
  const body = document.querySelector("#scan-table tbody");
  result.textContent = t("scanning");
  body.replaceChildren();
  document.getElementById("scan-table").hidden = true;
  try {
    const link = formConnection().link;
    const doc = await api("/api/scan", { method: "POST", json: { link } });
    for (const d of doc.devices) {
      const what = d.deviceId !== undefined
        ? d.manufacturerName + ", " + t("deviceType") + " " + d.deviceType + ", " + t("deviceId") + " " + d.deviceId +
          (d.described ? "" : " (" + t("notDescribed") + ")")
        : d.communicationError || d.error;
      const button = el("button", { type: "button" }, t("connect"));
      button.disabled = d.deviceId === undefined || !d.described;
      button.addEventListener("click", () => connectTo({ link, address: d.pollingAddress }));
      body.append(el("tr", {}, el("td", {}, String(d.pollingAddress)), el("td", {}, what), el("td", {}, button)));
    }
    document.getElementById("scan-table").hidden = doc.devices.length === 0;
    result.textContent = doc.devices.length ? t("found") + ": " + doc.devices.length : t("noneFound");
  } catch (e) {
    result.textContent = "";
    notice(e.message);
  }
}

// Everything the page knew of the device served before goes: pending changes, the tank table,
// the trend, the values read.
function forgetDevice() {
  pending.clear();
  refused.clear();
  known.clear();
  tableRows = [];
  trendPoints = [];
  trendFrozen = null;
  currentMenu = null;
  document.getElementById("pending-result").replaceChildren();
  document.querySelector("#scan-table tbody").replaceChildren();
  document.getElementById("scan-table").hidden = true;
  document.getElementById("scan-result").textContent = "";
  drawPending();
}

async function connectTo(c) {
  if (pending.size && !(await askFirst(t("switchTitle"), [connectionText(c), pending.size + " " + t("dropsPending")]))) return;
  const result = document.getElementById("scan-result");
  result.textContent = t("connecting");
  try {
    const doc = await api("/api/connect", { method: "POST", json: c });
    result.textContent = "";
    notice(t("connectedTo") + " " + (doc.tag || "") + " (" + connectionText(c) + ")", true);
    await deviceSwitched();
  } catch (e) {
    result.textContent = "";
    notice(e.message);
    await loadConnection();
  }
}

// The server serves another device (this page or another one switched it).
async function deviceSwitched() {
  forgetDevice();
  await loadConnection();
  await refresh();
}

document.getElementById("link-kind").addEventListener("change", (ev) => {
  document.getElementById("link-url").value = LINK_TEMPLATES[ev.target.value];
  document.getElementById("link-url").dataset.typed = "yes";
  document.getElementById("link-url").focus();
});
document.getElementById("link-url").addEventListener("input", (ev) => { ev.target.dataset.typed = "yes"; });
document.getElementById("link-scan").addEventListener("click", scanLink);
document.getElementById("connection-form").addEventListener("submit", (ev) => {
  ev.preventDefault();
  connectTo(formConnection());
});
document.querySelector('#tabs button[data-tab="connection"]').addEventListener("click", loadConnection);
