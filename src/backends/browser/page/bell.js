// The bell: the program's bell tone, played once the browser lets the page make sound.
import { Module } from './program.js';

let audio = null;
let bellBuffer = null;

// Browsers let a page make sound only after a user gesture; until then the bell is silent.
export function unlockAudio() {
  if (typeof AudioContext === 'undefined' || !Module) return;
  if (!audio) {
    audio = new AudioContext();
    const samples = Module._tankora_bell_tone(audio.sampleRate);
    const count = Module._tankora_bell_length();
    const tone = new Int16Array(Module.HEAP16.buffer, samples, count);
    bellBuffer = audio.createBuffer(1, count, audio.sampleRate);
    const channel = bellBuffer.getChannelData(0);
    for (let i = 0; i < count; ++i) channel[i] = tone[i] / 32768;
  }
  if (audio.state === 'suspended') audio.resume();
}

export function bell() {
  if (!audio || audio.state !== 'running') return;
  const source = audio.createBufferSource();
  source.buffer = bellBuffer;
  source.connect(audio.destination);
  source.start();
}
