// The page's report worker. The page posts { id, kind, files: { name: bytes }, battle, player }:
// what it asks ('odds', the default, or 'steps'), the game's files (TECH.MOF, RESOURCE.PLN,
// BEAMSPEC.DAT, TORPSPEC.DAT and the battle file BATTLES.DAT) and the battle to ask about. While
// the odds are computed the worker posts { progress: starts done }, then { id, status, out, err }:
// zem-report's exit status, its JSON lines (one for the odds, one a step for the steps) and its
// terminal text. Each question gets a fresh instance of the module, so that no run leaves anything to the
// next, as each zem-report starts from nothing.
'use strict';
importScripts('zem_odds.js');

let compiled = null;
function compile() {
  if (!compiled) {
    compiled = fetch('zem_odds.wasm').then((response) => {
      if (!response.ok) throw new Error('zem_odds.wasm: ' + response.status);
      return response.arrayBuffer();
    }).then((bytes) => WebAssembly.compile(bytes));
  }
  return compiled;
}

onmessage = async (event) => {
  const { id, kind, files, battle, player } = event.data;
  try {
    const module = await createZemOdds({
      instantiateWasm: (imports, done) => {
        compile().then((wasm) => WebAssembly.instantiate(wasm, imports))
                 .then((instance) => done(instance));
        return {};
      },
      print: () => {},
      printErr: () => {},
    });
    module.FS.mkdir('/game');
    module.FS.chdir('/game');
    for (const [name, bytes] of Object.entries(files)) module.FS.writeFile(name, bytes);
    const name = kind === 'steps' ? 'zem_steps_of_battle' : 'zem_odds_of_battle';
    const answer = JSON.parse(module.ccall(name, 'string', ['string', 'number', 'number'],
                                           ['BATTLES.DAT', battle, player]));
    postMessage(Object.assign({ id }, answer));
  } catch (error) {
    postMessage({ id, error: String(error && error.message || error) });
  }
};
