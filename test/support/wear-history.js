// A small wardrobe with a known wear history, seen on Wednesday 5 March 2025: the unit tests
// count it and the browser tests read the same figures off the Insights view.
const TODAY = '2025-03-05';

const colour = (family, hex) => [{ family, hex }];

const WARDROBE = [
  { id: 'A', name: 'Navy blazer', category: 'outer', colors: colour('navy', '#1f2a44'), price: 240, acquired: '2023-01-10',
    wornDates: ['2025-03-04', '2025-02-20', '2025-01-10', '2024-06-01', '2023-05-01'] },
  { id: 'B', name: 'White tee', category: 'top', colors: colour('white', '#f8f7f3'), price: 20, created: '2024-01-10T12:00:00.000Z',
    wornDates: ['2025-01-06', '2025-01-20', '2025-02-10', '2025-02-20', '2025-03-01', '2025-03-04', '2025-03-05'] },
  // No day of joining known; a day still to come and a day marked twice count once and not at all.
  { id: 'C', name: 'Black jeans', category: 'bottom', colors: colour('black', '#141414'),
    wornDates: ['2025-02-15', '2025-03-04', '2025-03-09', '2025-03-04'] },
  { id: 'D', name: 'Silk dress', category: 'dress', colors: colour('burgundy', '#6c1f2d'), price: 180, acquired: '2024-05-01', wornDates: [] },
  { id: 'E', name: 'Wool coat', category: 'outer', colors: colour('camel', '#b98a5c'), price: 300, acquired: '2022-10-01', wornDates: ['2024-11-20'] },
  { id: 'F', name: 'New scarf', category: 'accessory', colors: colour('red', '#c0322b'), price: 0, created: '2025-02-25T12:00:00.000Z', wornDates: [] },
  { id: 'G', name: 'Old loafers', category: 'shoes', colors: colour('brown', '#6a4a34'), wornDates: [] },
];

module.exports = { TODAY, WARDROBE };
