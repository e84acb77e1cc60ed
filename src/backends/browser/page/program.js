// The loaded program (the module createTankora made), and whether a run is on.
export let Module = null;
export let running = false;

export function setModule(module) {
  Module = module;
}

export function setRunning(value) {
  running = value;
}
