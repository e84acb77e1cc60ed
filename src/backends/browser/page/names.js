// The names the page's files and storage go by.
export const WIDTH = 640;
export const HEIGHT = 200;
export const LOG_NAME = 'mileage.dat';
export const WORK_DIR = '/log';
export const LOG_PATH = WORK_DIR + '/' + LOG_NAME;
export const DB_NAME = 'tankora';
export const DB_STORE = 'files';
// The log a Replace put aside, for Undo until the next run: { old, replacement, name }.
export const REPLACED = 'replaced mileage.dat';
// The Web Locks name every tab's append, download and replace take: the page's flock.
export const LOCK_NAME = 'tankora-log';
export const CHANNEL_NAME = 'tankora-log';
